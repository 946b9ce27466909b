// Windows names: '\' and '/' both separate folders; a root is a drive
// ("C:" or "C:\"), a share ("\\server\share\"), or a lone separator (the
// current drive's root).
#include "host/path_names.h"

namespace pexo_host {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The end of the name part that starts at from (the next separator or the end).
size_t EndOfPart(const std::string& path, size_t from) {
  while (from < path.size() && !IsPathSeparator(path[from])) ++from;
  return from;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }
char NativeSeparator() { return '\\'; }

size_t PathRootLength(const std::string& path) {
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    return path.size() >= 3 && IsPathSeparator(path[2]) ? 3 : 2;
  }
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    // \\server\share\ (and \\?\C:\ alike): two parts after the prefix.
    size_t end = EndOfPart(path, EndOfPart(path, 2) + 1);
    return end < path.size() ? end + 1 : path.size();
  }
  return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

}  // namespace pexo_host
