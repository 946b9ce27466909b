// Where the host keeps its ini file.
#pragma once

#include <string>

namespace pexo_host {

// POSIX: $XDG_CONFIG_HOME/pexo-host/host.ini, else
// ~/.config/pexo-host/host.ini (a relative XDG_CONFIG_HOME is ignored, as
// the XDG rules ask). Windows: %APPDATA%\pexo-host\host.ini, the user's
// roaming application data.
std::string DefaultIniPath();

// How --help names that place.
extern const char kDefaultIniDescription[];

}  // namespace pexo_host
