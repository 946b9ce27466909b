// What the host asks of the file system, by UTF-8 name: a name's kind and
// size, whether it can be read, whether two names are one file, folders,
// removal, C streams, and a new private folder for temporary files. On
// Windows the names go to the wide-character calls, so a name in any
// script works; on POSIX they are the bytes as they are.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pexo_host {

struct PathInfo {
  bool exists = false;
  bool folder = false;
  bool regular = false;     // a plain file (not a pipe, device or folder)
  bool blockDevice = false;
  int64_t size = 0;
  std::string problem;      // why it could not be looked at, when !exists
};
// Follows a symbolic link to what it names.
PathInfo Inspect(const std::string& path);
// The name itself, not what a symbolic link names: missing, a folder, or
// anything else (a file, a link, a pipe).
enum class NameKind { kMissing, kFolder, kOther };
NameKind KindOfName(const std::string& path);
// True when the file can be opened for reading; else false and the reason.
bool IsReadable(const std::string& path, std::string* reason);
// True when both names exist and are the same file.
bool SameFile(const std::string& a, const std::string& b);
// Makes the folder and the missing ones above it.
bool MakeFolders(const std::string& folder, std::string* error);
// Removes a file (not a folder); false when it could not.
bool RemoveFile(const std::string& path);
// fopen by UTF-8 name; mode is fopen's ("r", "w", "rb", ...).
std::FILE* OpenFile(const std::string& path, const char* mode);
// A new folder named "<stem>-XXXXXX" in the system's temporary folder.
bool MakeTemporaryFolder(const std::string& stem, std::string* path, std::string* error);
// The name made absolute against the current folder, or the name itself
// when that cannot be found.
std::string AbsolutePath(const std::string& path);

// The last failure of a system call as text ("" when none was recorded
// since ClearSystemError): errno's, or on Windows GetLastError's.
void ClearSystemError();
std::string LastSystemError();

}  // namespace pexo_host
