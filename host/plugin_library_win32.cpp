// Loading the plug-in on Windows: LoadLibraryExW by its full name (a bare
// name would send LoadLibrary through the whole search for libraries), and
// GetModuleFileNameW for the program's folder.
#include "host/plugin_library.h"

#include "host/file_system.h"
#include "host/path_names.h"
#include "host/wide_text.h"

namespace pexo_host {

const char kPluginFileName[] = "sarnic_pexo.dll";

void* OpenPluginLibrary(const std::string& path, std::string* reason) {
  HMODULE library = LoadLibraryExW(Widen(AbsolutePath(path)).c_str(), nullptr, 0);
  if (library == nullptr) *reason = SystemMessage(GetLastError());
  return reinterpret_cast<void*>(library);
}

void* FindPluginSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return ".\\";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::string full = Narrow(path);
  size_t end = full.size();
  while (end > 0 && !IsPathSeparator(full[end - 1])) --end;
  return end > 0 ? full.substr(0, end) : ".\\";
}

}  // namespace pexo_host
