// The host's file-system questions on Windows: the wide-character calls,
// with the UTF-8 names converted.
#include "host/file_system.h"

#include "host/path_names.h"
#include "host/unique_names.h"
#include "host/wide_text.h"

namespace pexo_host {
namespace {

// Sharing every access lets these handles open files that other processes hold open for writing or
// deletion.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An open handle for questions (no access asked), following links; folders
// too. INVALID_HANDLE_VALUE with the last error set when it cannot be had.
HANDLE OpenForQuestions(const std::string& path, DWORD access) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, and OPEN_EXISTING makes
  // sure a question never creates a file.
  return CreateFileW(Widen(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

}  // namespace

PathInfo Inspect(const std::string& path) {
  PathInfo info;
  // Access 0 asks for attributes only, so a file that cannot be read can still be inspected.
  HANDLE file = OpenForQuestions(path, 0);
  if (file == INVALID_HANDLE_VALUE) {
    info.problem = SystemMessage(GetLastError());
    return info;
  }
  BY_HANDLE_FILE_INFORMATION about;
  // GetFileType tells a disk file from a pipe or a character device. It has to be asked while the
  // handle is still open.
  const DWORD type = GetFileType(file);
  if (!GetFileInformationByHandle(file, &about)) {
    info.problem = SystemMessage(GetLastError());
    CloseHandle(file);
    return info;
  }
  CloseHandle(file);
  info.exists = true;
  info.folder = (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Only a disk file that is not a folder counts as regular; blockDevice is never set on this
  // side.
  info.regular = !info.folder && type == FILE_TYPE_DISK;
  // The size is joined from its two 32-bit halves: high 1 and low 16 give 4294967296 + 16 =
  // 4294967312 bytes.
  info.size = static_cast<int64_t>((static_cast<uint64_t>(about.nFileSizeHigh) << 32) | about.nFileSizeLow);
  return info;
}

NameKind KindOfName(const std::string& path) {
  // Any failure of GetFileAttributesW reads as kMissing, not only a name that is absent.
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return NameKind::kMissing;
  // A link to a folder is a folder's name here, as the shell shows it.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameKind::kFolder : NameKind::kOther;
}

bool IsReadable(const std::string& path, std::string* reason) {
  // Actually opening the file with GENERIC_READ is the test, so the reason given is the system's
  // own message for the failure.
  HANDLE file = OpenForQuestions(path, GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) {
    *reason = SystemMessage(GetLastError());
    return false;
  }
  CloseHandle(file);
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION about[2];
  const std::string* names[2] = {&a, &b};
  // Each name is opened in turn and its handle closed before the next. Any name that cannot be
  // opened or asked about makes the answer false.
  for (int i = 0; i < 2; ++i) {
    HANDLE file = OpenForQuestions(*names[i], 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(file, &about[i]) != 0;
    CloseHandle(file);
    if (!known) return false;
  }
  // The volume serial number plus the 64-bit file index identify a file here, as st_dev and st_ino
  // do on POSIX.
  return about[0].dwVolumeSerialNumber == about[1].dwVolumeSerialNumber &&
         about[0].nFileIndexHigh == about[1].nFileIndexHigh && about[0].nFileIndexLow == about[1].nFileIndexLow;
}

bool MakeFolders(const std::string& folder, std::string* error) {
  // A name that is nothing but its root, where PathRootLength equals the size, is treated as
  // present and never created.
  if (folder.empty() || folder == "." || folder.size() == PathRootLength(folder) || Inspect(folder).exists) {
    return true;
  }
  const std::string above = FolderOf(folder);
  if (above != folder && !MakeFolders(above, error)) return false;
  // ERROR_ALREADY_EXISTS counts as success, so a folder made meanwhile by someone else is not an
  // error.
  if (!CreateDirectoryW(Widen(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    *error = "cannot create folder " + folder + ": " + SystemMessage(GetLastError());
    return false;
  }
  return true;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(Widen(path).c_str()) != 0; }

std::FILE* OpenFile(const std::string& path, const char* mode) {
  // The mode is widened too, because _wfopen takes its mode as wide text.
  return _wfopen(Widen(path).c_str(), Widen(mode).c_str());
}

bool MakeTemporaryFolder(const std::string& stem, std::string* path, std::string* error) {
  wchar_t folder[MAX_PATH + 1];
  // On success GetTempPathW returns the length without the terminator. When the buffer is too
  // small it returns the size it needs, so a result above MAX_PATH is treated as failure.
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) {
    *error = "cannot find the temporary folder: " + SystemMessage(GetLastError());
    return false;
  }
  const std::string base = Narrow(folder, length);
  // Up to 100 names made by UniqueWord are tried. Only a clash with an existing name leads to
  // another try.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = JoinPath(base, stem + "-" + UniqueWord());
    if (CreateDirectoryW(Widen(candidate).c_str(), nullptr)) {
      *path = candidate;
      return true;
    }
    // Any error other than a name clash stops the attempts at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      *error = "cannot create a temporary folder in " + base + ": " + SystemMessage(GetLastError());
      return false;
    }
  }
  *error = "cannot create a temporary folder in " + base + ": every name tried exists";
  return false;
}

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = Widen(path);
  // With a size of 0, GetFullPathNameW returns the buffer size it needs, terminator included.
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(wide.c_str(), length, &full[0], nullptr);
  // The second call returns the length without the terminator, so a result below full.size() means
  // the whole name fitted.
  if (length == 0 || length >= full.size()) return path;
  // Trims the terminator the buffer had room for.
  full.resize(length);
  return Narrow(full);
}

// ERROR_SUCCESS is the "nothing recorded" state that LastSystemError checks for.
void ClearSystemError() { SetLastError(ERROR_SUCCESS); }

std::string LastSystemError() {
  const DWORD code = GetLastError();
  return code != ERROR_SUCCESS ? SystemMessage(code) : "";
}

}  // namespace pexo_host
