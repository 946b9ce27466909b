// TemporaryFile on Windows: an exclusive CreateFileW beside the output and
// MoveFileExW into place. Windows has no exchange of two names in one
// step; ExchangeWith makes it two moves with stops held between them, and
// puts the old file back when the second fails.
#include "host/output_file.h"

#include "host/cleanup.h"
#include "host/file_system.h"
#include "host/path_names.h"
#include "host/unique_names.h"
#include "host/wide_text.h"

namespace pexo_host {
namespace {

constexpr size_t kLongestName = 255;  // UTF-16 units in one name (NTFS, FAT)

// ".NAME.XXXXXX.part" beside output, NAME cut so that the whole name fits.
std::string TemporaryName(const std::string& output) {
  const std::string suffix = "." + UniqueWord() + ".part";
  std::wstring base = Widen(BaseName(output));
  const size_t room = kLongestName - 1 - suffix.size();
  if (base.size() > room) {
    base.resize(room);
    // Not half of a surrogate pair.
    if (!base.empty() && base.back() >= 0xD800 && base.back() <= 0xDBFF) base.pop_back();
  }
  return JoinPath(FolderOf(output), "." + Narrow(base) + suffix);
}

std::string MoveProblem(const std::string& output, DWORD code) {
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
             ? output + " appeared while writing; it was left alone"
             : "cannot move the file into place: " + SystemMessage(code);
}

}  // namespace

TemporaryFile::~TemporaryFile() { Discard(); }

bool TemporaryFile::Create(const std::string& output, std::string* error) {
  Discard();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName(output);
    // No stop between creating the file and registering it for removal.
    StopsHeld hold;
    HANDLE file = CreateFileW(Widen(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
      *error = "cannot create a file in " + FolderOf(output) + ": " + SystemMessage(code);
      return false;
    }
    CloseHandle(file);
    slot = RememberTemporary(name.c_str());
    path = name;
    if (slot < 0) {
      Discard();
      *error = "too many temporary files at once";
      return false;
    }
    return true;
  }
  *error = "cannot create a file in " + FolderOf(output) + ": every name tried exists";
  return false;
}

bool TemporaryFile::Sync(std::string* error) const {
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || !FlushFileBuffers(file)) {
    *error = "cannot complete the file: " + SystemMessage(GetLastError());
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return false;
  }
  CloseHandle(file);
  return true;
}

bool TemporaryFile::MoveTo(const std::string& output, bool replace, std::string* error) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(Widen(path).c_str(), Widen(output).c_str(), flags)) {
    *error = MoveProblem(output, GetLastError());
    return false;
  }
  ForgetTemporary(slot);
  slot = -1;
  path.clear();
  return true;
}

bool TemporaryFile::ExchangeWith(const std::string& output, std::string* error) {
  if (KindOfName(output) == NameKind::kMissing) return MoveTo(output, true, error);
  const std::string aside = TemporaryName(output);
  StopsHeld hold;
  if (!MoveFileExW(Widen(output).c_str(), Widen(aside).c_str(), MOVEFILE_WRITE_THROUGH)) {
    *error = "cannot move the file into place: " + SystemMessage(GetLastError());
    return false;
  }
  if (!MoveFileExW(Widen(path).c_str(), Widen(output).c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    MoveFileExW(Widen(aside).c_str(), Widen(output).c_str(), MOVEFILE_WRITE_THROUGH);
    *error = MoveProblem(output, code);
    return false;
  }
  // The old file now stands at a temporary name of its own.
  ForgetTemporary(slot);
  slot = RememberTemporary(aside.c_str());
  path = aside;
  return true;
}

void TemporaryFile::Discard() {
  if (!path.empty()) DeleteFileW(Widen(path).c_str());
  ForgetTemporary(slot);
  slot = -1;
  path.clear();
}

}  // namespace pexo_host
