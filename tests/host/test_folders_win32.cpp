// The test folders on Windows: the wide-character calls, so that names in
// any script work; "/" in a name given to TempFolder becomes "\".
#include <windows.h>

#include <algorithm>

#include "host/wide_text.h"
#include "tests/host/audio_files.h"

namespace host_test {
namespace {

void RemoveTree(const std::string& path) {
  // A path that cannot be examined is skipped silently, as on POSIX.
  const DWORD attributes = GetFileAttributesW(pexo_host::Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    for (const std::string& name : FolderNames(path)) RemoveTree(path + "\\" + name);
    RemoveDirectoryW(pexo_host::Widen(path).c_str());
  } else {
    // DeleteFileW fails on a read-only file, so its attributes are cleared first.
    SetFileAttributesW(pexo_host::Widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(pexo_host::Widen(path).c_str());
  }
}

}  // namespace

// The Windows text of the file-not-found error, which tests match in the host's messages.
const char kNoSuchFile[] = "File not found";

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH + 1];
  // GetTempPathW returns the folder with a trailing backslash, which is why the name is appended
  // with no separator. A length of 0 means failure, and then the loop never runs.
  DWORD length = GetTempPathW(MAX_PATH + 1, base);
  // The process id and the tick count plus the attempt number make the name; a clash only moves on
  // to the next number, for up to 1000 tries.
  for (unsigned attempt = 0; attempt < 1000 && length > 0; ++attempt) {
    std::string candidate = pexo_host::Narrow(std::wstring(base, length)) + "pexo-host-test-" +
                            std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount() + attempt);
    if (CreateDirectoryW(pexo_host::Widen(candidate).c_str(), nullptr)) {
      path = candidate;
      return;
    }
  }
  // path stays empty on this failure, which is why the destructor checks before removing anything.
  ADD_FAILURE() << "cannot make a temporary folder";
}

TempFolder::~TempFolder() {
  if (!path.empty()) RemoveTree(path);
}

std::string TempFolder::operator/(const std::string& name) const {
  std::string native = name;
  // Callers write "/" between name parts, and this turns the whole relative name into native
  // separators.
  std::replace(native.begin(), native.end(), '/', '\\');
  return path + "\\" + native;
}

bool Exists(const std::string& path) { return GetFileAttributesW(pexo_host::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  // The "\*" pattern lists every entry. The first one is already filled in by FindFirstFileW,
  // which is why the loop is do-while.
  HANDLE search = FindFirstFileW(pexo_host::Widen(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = pexo_host::Narrow(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

void MakeFolder(const std::string& path) {
  // Failures report the numeric code from GetLastError, because these calls do not set errno.
  ASSERT_TRUE(CreateDirectoryW(pexo_host::Widen(path).c_str(), nullptr)) << path << ": error " << GetLastError();
}
void RemoveFile(const std::string& path) {
  EXPECT_TRUE(DeleteFileW(pexo_host::Widen(path).c_str())) << path << ": error " << GetLastError();
}
void RemoveFolder(const std::string& path) {
  EXPECT_TRUE(RemoveDirectoryW(pexo_host::Widen(path).c_str())) << path << ": error " << GetLastError();
}

void MakeHardLink(const std::string& existing, const std::string& link) {
  ASSERT_TRUE(CreateHardLinkW(pexo_host::Widen(link).c_str(), pexo_host::Widen(existing).c_str(), nullptr)) << link << ": error "
                                                                                     << GetLastError();
}

void ExpectUsualPermissions(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(pexo_host::Widen(path).c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  // Windows has no mode bits; the usual state here is a file that is not read-only, not hidden and
  // not a system file.
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u) << path;
}

RunResult HostTest::Host(const std::vector<std::string>& arguments, RunOptions options) {
  // APPDATA plays the part of XDG_CONFIG_HOME on POSIX, and is likewise put first and pointed into
  // the test folder.
  options.environment.insert(options.environment.begin(), "APPDATA=" + (folder / "config"));
  return RunHost(arguments, options);
}

}  // namespace host_test
