// Shared-library loading on Windows: LoadLibraryA with the ordinary search
// for libraries (the program's folder, the system folders, the current
// folder, PATH). When that search finds no file of the name at all, the
// folder of this module (the plug-in's own) is tried last, so a library
// installed beside the plug-in is found too; a file the ordinary search
// finds but cannot load (a dependency missing) is not passed over.
#include "platform/dynamic_library.h"

#include "platform/win32_types.h"

namespace {

// The folder of the module this code is linked into, with its separator,
// in path[0, length); false when unknown or too long.
bool OwnFolder(wchar_t* path, DWORD capacity, DWORD* length) {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&OwnFolder), &self)) {
    return false;
  }
  DWORD size = GetModuleFileNameW(self, path, capacity);
  if (size == 0 || size >= capacity) return false;
  while (size > 0 && path[size - 1] != L'\\' && path[size - 1] != L'/') --size;
  *length = size;
  return size > 0;
}

void* OpenBesideThisModule(const char* fileName) {
  constexpr DWORD kCapacity = 4096;  // a longer plug-in path gets no second try
  wchar_t path[kCapacity];
  DWORD length = 0;
  if (!OwnFolder(path, kCapacity, &length)) return nullptr;
  // The library's name is ASCII.
  for (const char* c = fileName; *c != '\0'; ++c) {
    if (length + 1 >= kCapacity) return nullptr;
    path[length++] = static_cast<wchar_t>(static_cast<unsigned char>(*c));
  }
  path[length] = L'\0';
  // Its own dependencies are then looked for beside it as well.
  return reinterpret_cast<void*>(LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace

void* OpenSharedLibrary(const char* fileName) {
  HMODULE library = LoadLibraryA(fileName);
  if (library != nullptr) return reinterpret_cast<void*>(library);
  // Mapped as data, no dependency is loaded: this tells whether the
  // ordinary search finds a file of the name at all.
  HMODULE found = LoadLibraryExA(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (found != nullptr) {
    FreeLibrary(found);
    return nullptr;
  }
  return OpenBesideThisModule(fileName);
}

void* FindSharedLibrarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
