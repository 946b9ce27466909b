// Splitting and joining file names with the platform's separators.
#include "host/path_names.h"

namespace pexo_host {
namespace {

// The position of the last separator after the root, or npos.
size_t LastSeparator(const std::string& path, size_t root) {
  for (size_t i = path.size(); i > root; --i) {
    if (IsPathSeparator(path[i - 1])) return i - 1;
  }
  return std::string::npos;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t root = PathRootLength(path);
  const size_t separator = LastSeparator(path, root);
  if (separator == std::string::npos) return root > 0 ? path.substr(0, root) : ".";
  // Separators repeated before the name belong to neither part.
  size_t end = separator;
  while (end > root && IsPathSeparator(path[end - 1])) --end;
  return end == root ? path.substr(0, root) : path.substr(0, end);
}

std::string BaseName(const std::string& path) {
  const size_t root = PathRootLength(path);
  const size_t separator = LastSeparator(path, root);
  return path.substr(separator == std::string::npos ? root : separator + 1);
}

std::string StemOf(const std::string& path) {
  std::string base = BaseName(path);
  size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

std::string ExtensionOf(const std::string& path) {
  std::string base = BaseName(path);
  size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? "" : base.substr(dot + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (IsPathSeparator(folder.back()) || folder.size() == PathRootLength(folder)) return folder + name;
  return folder + NativeSeparator() + name;
}

}  // namespace pexo_host
