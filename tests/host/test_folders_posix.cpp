// The test folders on POSIX: mkdtemp, lstat, opendir and friends.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tests/host/audio_files.h"

namespace host_test {
namespace {

// lstat keeps a symbolic link from being followed, so the link itself is unlinked and never its
// target. A path that cannot be examined is skipped. Children are removed first because rmdir
// works only on an empty folder. Any failures are ignored.
void RemoveTree(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return;
  if (S_ISDIR(status.st_mode)) {
    for (const std::string& name : FolderNames(path)) RemoveTree(path + "/" + name);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

}  // namespace

const char kNoSuchFile[] = "No such file or directory";

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp then replaces the six X characters in the
  // string itself, through &path[0].
  path = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/pexo-host-test-XXXXXX";
  // ADD_FAILURE does not stop the test; path keeps the X template, and the destructor then finds
  // nothing at that path to remove.
  if (mkdtemp(&path[0]) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
}

TempFolder::~TempFolder() { RemoveTree(path); }

std::string TempFolder::operator/(const std::string& name) const { return path + "/" + name; }

bool Exists(const std::string& path) {
  struct stat status;
  // lstat reports a dangling symbolic link as existing, because the link itself is there.
  return lstat(path.c_str(), &status) == 0;
}

// The names are sorted, without "." and "..". A folder that cannot be opened gives an empty list.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return names;
  while (dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

// These helpers report errno's text. ASSERT_EQ returns only from this helper, not from the calling
// test.
void MakeFolder(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path << ": " << std::strerror(errno); }
void RemoveFile(const std::string& path) { EXPECT_EQ(unlink(path.c_str()), 0) << path << ": " << std::strerror(errno); }
void RemoveFolder(const std::string& path) { EXPECT_EQ(rmdir(path.c_str()), 0) << path << ": " << std::strerror(errno); }

void MakeHardLink(const std::string& existing, const std::string& link) {
  ASSERT_EQ(::link(existing.c_str(), link.c_str()), 0) << link << ": " << std::strerror(errno);
}

void ExpectUsualPermissions(const std::string& path) {
  struct stat status;
  // umask can only be read by setting it, so it is set to 0 and then put back straight away.
  mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(stat(path.c_str(), &status), 0) << path;
  // New files should have 0666 with the umask bits cleared: a mask of 022 gives 0644.
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << path;
}

RunResult HostTest::Host(const std::vector<std::string>& arguments, RunOptions options) {
  // Placed first in the environment, the config home points at a folder inside the test folder, so
  // each test's host settings start empty and stay private.
  options.environment.insert(options.environment.begin(), "XDG_CONFIG_HOME=" + (folder / "config"));
  return RunHost(arguments, options);
}

}  // namespace host_test
