// The host's file-system questions on POSIX: stat, access and friends.
#include "host/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/path_names.h"

namespace pexo_host {

// stat follows symbolic links. On failure, exists stays false, problem holds errno's text and the
// other fields keep their defaults.
PathInfo Inspect(const std::string& path) {
  PathInfo info;
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    info.problem = std::strerror(errno);
    return info;
  }
  info.exists = true;
  info.folder = S_ISDIR(status.st_mode);
  info.regular = S_ISREG(status.st_mode);
  info.blockDevice = S_ISBLK(status.st_mode);
  info.size = static_cast<int64_t>(status.st_size);
  return info;
}

NameKind KindOfName(const std::string& path) {
  struct stat status;
  // lstat looks at the name itself, so a link to a folder reads as kOther, and so does a link
  // whose target is gone; only a name lstat cannot find at all is kMissing.
  if (lstat(path.c_str(), &status) != 0) return NameKind::kMissing;
  return S_ISDIR(status.st_mode) ? NameKind::kFolder : NameKind::kOther;
}

bool IsReadable(const std::string& path, std::string* reason) {
  // access asks about read permission without opening the file, so a pipe's data is left for its
  // reader.
  if (access(path.c_str(), R_OK) == 0) return true;
  *reason = std::strerror(errno);
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  // The device plus the inode number identify one file. Because stat follows links, a link and its
  // target, or two hard links, count as the same file.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool MakeFolders(const std::string& folder, std::string* error) {
  // The recursion stops at an empty name, at "." or at a name that already exists. Otherwise the
  // folder above is made first, so the folders are created from the top down.
  if (folder.empty() || folder == "." || Inspect(folder).exists) return true;
  const std::string above = FolderOf(folder);
  // When FolderOf gives back the same name, as it can for a root, the recursion stops here.
  if (above != folder && !MakeFolders(above, error)) return false;
  // EEXIST counts as success, so a folder made by someone else in the meantime is not an error.
  // The mode 0777 is narrowed by the process's umask.
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    *error = "cannot create folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool MakeTemporaryFolder(const std::string& stem, std::string* path, std::string* error) {
  const char* temporary = std::getenv("TMPDIR");
  // TMPDIR is used only when it is set and not empty; otherwise the folder is /tmp.
  std::string pattern =
      JoinPath(temporary != nullptr && temporary[0] != '\0' ? temporary : "/tmp", stem + "-XXXXXX");
  // mkdtemp rewrites the six X's in place in pattern's buffer and creates the folder with mode
  // 0700, so afterwards pattern holds the real name.
  if (mkdtemp(&pattern[0]) == nullptr) {
    *error = "cannot create a temporary folder " + pattern + ": " + std::strerror(errno);
    return false;
  }
  *path = pattern;
  return true;
}

std::string AbsolutePath(const std::string& path) {
  // A name that has a root is already absolute and comes back unchanged.
  if (PathRootLength(path) > 0) return path;
  char folder[PATH_MAX];
  // When getcwd fails, for instance because the current folder's path is longer than PATH_MAX, the
  // name is returned as it is.
  if (getcwd(folder, sizeof folder) == nullptr) return path;
  return JoinPath(folder, path);
}

void ClearSystemError() { errno = 0; }

// errno 0 is the "nothing recorded" state that ClearSystemError sets.
std::string LastSystemError() { return errno != 0 ? std::strerror(errno) : ""; }

}  // namespace pexo_host
