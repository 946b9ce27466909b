// The default ini path on Windows: %APPDATA%, the user's roaming
// application data, which every Windows session sets; else the program's
// own folder.
#include "host/ini_path.h"

#include "host/path_names.h"
#include "host/plugin_library.h"
#include "host/wide_text.h"

namespace pexo_host {

const char kDefaultIniDescription[] = "%APPDATA%\\pexo-host\\host.ini";

std::string DefaultIniPath() {
  std::wstring folder(32768, L'\0');  // the longest value a variable holds
  DWORD length = GetEnvironmentVariableW(L"APPDATA", &folder[0], static_cast<DWORD>(folder.size()));
  std::string base = length > 0 && length < folder.size() ? Narrow(folder.c_str(), length) : ExecutableFolder();
  return JoinPath(JoinPath(base, "pexo-host"), "host.ini");
}

}  // namespace pexo_host
