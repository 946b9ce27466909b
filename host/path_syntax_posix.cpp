// POSIX names: '/' separates folders and is the only root.
#include "host/path_names.h"

namespace pexo_host {

bool IsPathSeparator(char c) { return c == '/'; }
char NativeSeparator() { return '/'; }
size_t PathRootLength(const std::string& path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

}  // namespace pexo_host
