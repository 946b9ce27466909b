// The default ini path on POSIX, from the XDG configuration folder.
#include "host/ini_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace pexo_host {

const char kDefaultIniDescription[] =
    "$XDG_CONFIG_HOME/pexo-host/host.ini,\n                  else ~/.config/pexo-host/host.ini";

std::string DefaultIniPath() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME, one starting with '/', is used.
  if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + "/pexo-host/host.ini";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    // When HOME is unset or empty, the home folder in the password entry of the real user id is
    // used instead.
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  // When neither gives a home folder, the base is the current folder ".".
  std::string base = home != nullptr && home[0] != '\0' ? home : ".";
  return base + "/.config/pexo-host/host.ini";
}

}  // namespace pexo_host
