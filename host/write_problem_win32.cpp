// WriteProblem on Windows: a trial write, and the free space when a full
// disk is what refused it.
#include "host/output_check.h"

#include "host/path_names.h"
#include "host/wide_text.h"

namespace pexo_host {

std::string WriteProblem(const std::string& path) {
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot open the file for writing: " + SystemMessage(GetLastError());
  // Room for any header libsndfile writes first; written until the file
  // system says no, so that its own reason is the one reported.
  static const char kZeros[65536] = {};
  DWORD done = 0, refusal = ERROR_SUCCESS;
  while (done < sizeof kZeros) {
    DWORD written = 0;
    if (!WriteFile(file, kZeros + done, static_cast<DWORD>(sizeof kZeros) - done, &written, nullptr)) {
      refusal = GetLastError();
      break;
    }
    if (written == 0) {
      refusal = ERROR_DISK_FULL;
      break;
    }
    done += written;
  }
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(file)) {
    if (refusal == ERROR_SUCCESS) refusal = GetLastError();
  }
  CloseHandle(file);
  if (refusal == ERROR_SUCCESS) return "";
  const std::string folder = FolderOf(path);
  ULARGE_INTEGER available;
  if ((refusal == ERROR_DISK_FULL || refusal == ERROR_HANDLE_DISK_FULL) &&
      GetDiskFreeSpaceExW(Widen(folder).c_str(), &available, nullptr, nullptr)) {
    return "no space left on the file system of " + folder + " (" + std::to_string(available.QuadPart) +
           " bytes free)";
  }
  return "cannot write in " + folder + ": " + SystemMessage(refusal);
}

}  // namespace pexo_host
