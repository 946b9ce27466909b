// WriteProblem on POSIX: a trial write, and the file-size limit or the
// free space when that is what refused it.
#include "host/output_check.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/path_names.h"

namespace pexo_host {

std::string WriteProblem(const std::string& path) {
  int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (file < 0) return std::string("cannot open the file for writing: ") + std::strerror(errno);
  // Room for any header libsndfile writes first; written until the file
  // system says no, so that its own reason is the one reported.
  static const char kZeros[65536] = {};
  size_t done = 0;
  int saved = 0;
  while (done < sizeof kZeros) {
    ssize_t written = write(file, kZeros + done, sizeof kZeros - done);
    if (written < 0) {
      saved = errno;
      break;
    }
    if (written == 0) {
      saved = ENOSPC;
      break;
    }
    done += static_cast<size_t>(written);
  }
  if (ftruncate(file, 0) != 0) saved = saved != 0 ? saved : errno;
  close(file);
  if (saved == 0) return "";
  const std::string folder = FolderOf(path);
  struct rlimit limit;
  if (saved == EFBIG && getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    return "the file-size limit of this process (" + std::to_string(static_cast<long long>(limit.rlim_cur)) +
           " bytes, ulimit -f) is reached";
  }
  struct statvfs space;
  if ((saved == ENOSPC || saved == EDQUOT) && statvfs(folder.c_str(), &space) == 0) {
    return std::string(saved == EDQUOT ? "the disk quota is used up" : "no space left") + " on the file system of " +
           folder + " (" +
           std::to_string(static_cast<long long>(space.f_bavail) * static_cast<long long>(space.f_frsize)) +
           " bytes free)";
  }
  return "cannot write in " + folder + ": " + std::strerror(saved);
}

}  // namespace pexo_host
