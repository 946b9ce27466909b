// The test folders on Windows: the wide-character calls, so that names in
// any script work; "/" in a name given to TempFolder becomes "\".
#include <windows.h>

#include <algorithm>

#include "tests/host/audio_files.h"

namespace host_test {
namespace {

std::wstring Wide(const std::string& text) {
  int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(units), L'\0');
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], units);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(bytes), '\0');
  if (bytes > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], bytes, nullptr, nullptr);
  }
  return narrow;
}

void RemoveTree(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    for (const std::string& name : FolderNames(path)) RemoveTree(path + "\\" + name);
    RemoveDirectoryW(Wide(path).c_str());
  } else {
    SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Wide(path).c_str());
  }
}

}  // namespace

const char kNoSuchFile[] = "File not found";

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, base);
  for (unsigned attempt = 0; attempt < 1000 && length > 0; ++attempt) {
    std::string candidate = Narrow(std::wstring(base, length)) + "pexo-host-test-" +
                            std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount() + attempt);
    if (CreateDirectoryW(Wide(candidate).c_str(), nullptr)) {
      path = candidate;
      return;
    }
  }
  ADD_FAILURE() << "cannot make a temporary folder";
}

TempFolder::~TempFolder() {
  if (!path.empty()) RemoveTree(path);
}

std::string TempFolder::operator/(const std::string& name) const {
  std::string native = name;
  std::replace(native.begin(), native.end(), '/', '\\');
  return path + "\\" + native;
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = Narrow(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

void MakeFolder(const std::string& path) {
  ASSERT_TRUE(CreateDirectoryW(Wide(path).c_str(), nullptr)) << path << ": error " << GetLastError();
}
void RemoveFile(const std::string& path) {
  EXPECT_TRUE(DeleteFileW(Wide(path).c_str())) << path << ": error " << GetLastError();
}
void RemoveFolder(const std::string& path) {
  EXPECT_TRUE(RemoveDirectoryW(Wide(path).c_str())) << path << ": error " << GetLastError();
}

void MakeHardLink(const std::string& existing, const std::string& link) {
  ASSERT_TRUE(CreateHardLinkW(Wide(link).c_str(), Wide(existing).c_str(), nullptr)) << link << ": error "
                                                                                     << GetLastError();
}

void ExpectUsualPermissions(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u) << path;
}

RunResult HostTest::Host(const std::vector<std::string>& arguments, RunOptions options) {
  options.environment.insert(options.environment.begin(), "APPDATA=" + (folder / "config"));
  return RunHost(arguments, options);
}

}  // namespace host_test
