// Loading the plug-in on POSIX: dlopen, and /proc/self/exe for the folder.
#include "host/plugin_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace pexo_host {

const char kPluginFileName[] = "sarnic_pexo.so";

void* OpenPluginLibrary(const std::string& path, std::string* reason) {
  // dlopen searches the library path for a bare name; a host loads a file.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* text = dlerror();
    *reason = text != nullptr ? text : "unknown error";
  }
  return library;
}

void* FindPluginSymbol(void* library, const char* name) { return dlsym(library, name); }

std::string ExecutableFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  std::string full(path, static_cast<size_t>(length));
  return full.substr(0, full.rfind('/') + 1);
}

}  // namespace pexo_host
