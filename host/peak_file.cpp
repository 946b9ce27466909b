// Writing the peaks file.
#include "host/peak_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/file_system.h"

namespace pexo_host {

// A text header, then one line per peak of 2 × channels numbers (per channel its minimum then its
// maximum), so two channels give four numbers a line; %.9g prints enough digits to give back each
// float exactly.
bool WritePeakFile(const Peaks& peaks, const std::string& path, std::string* error) {
  // Binary: the same bytes on every platform.
  std::FILE* file = OpenFile(path, "wb");
  if (file == nullptr) {
    *error = "cannot write peaks to " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fprintf(file, "pexo-peaks 1\nsample_rate %d\nchannels %d\nframes_per_peak %d\nframes %lld\npeaks %zu\n",
               peaks.sampleRate, peaks.channels, kFramesPerPeak, peaks.frames, peaks.Count());
  const size_t width = 2 * static_cast<size_t>(peaks.channels);
  for (size_t peak = 0; peak < peaks.Count(); ++peak) {
    for (size_t i = 0; i < width; ++i) {
      std::fprintf(file, i == 0 ? "%.9g" : " %.9g", static_cast<double>(peaks.minMax[peak * width + i]));
    }
    std::fputc('\n', file);
  }
  bool good = std::ferror(file) == 0;
  // errno is kept before fclose can change it; a failing fclose is reported only when no write
  // error came first, so the first cause is the one reported.
  int savedError = errno;
  if (std::fclose(file) != 0 && good) {
    good = false;
    savedError = errno;
  }
  if (!good) *error = "cannot write peaks to " + path + ": " + std::strerror(savedError);
  return good;
}

}  // namespace pexo_host
