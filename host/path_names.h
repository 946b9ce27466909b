// File names as strings: their folder, base name, stem and extension, and
// joining a folder and a name. Which characters separate folders, and what
// a name's root is ("/", or "C:\" and "\\server\share\"), is the
// platform's (path_syntax_*.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace pexo_host {

// True for a character that separates folders ('/'; on Windows '\\' too).
bool IsPathSeparator(char c);
// The separator this platform writes.
char NativeSeparator();
// The length of the root at the start of path ("/" or "C:\"; "C:" and
// "\\server\share" on Windows), 0 for a relative name.
size_t PathRootLength(const std::string& path);

// The folder part of a path ("." for a bare name, the root for a name in it).
std::string FolderOf(const std::string& path);
std::string BaseName(const std::string& path);
// The name without its last extension ("a.b.wav" gives "a.b").
std::string StemOf(const std::string& path);
// The last extension without the dot, or "".
std::string ExtensionOf(const std::string& path);
// folder and name with one separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace pexo_host
