// CheckWrittenFile: the written file read back (WriteProblem is in
// write_problem_*.cpp).
#include "host/output_check.h"

#include <sndfile.h>  // format-word names only

#include <vector>

#include "host/file_system.h"
#include "host/host_source.h"
#include "host/input_file.h"

namespace pexo_host {
namespace {

// The number of frames asked of the decoder in each read.
constexpr int kReadBackFrames = 4096;

std::string Frames(int64_t count) { return std::to_string(count) + (count == 1 ? " frame" : " frames"); }

// Bytes per sample of a headerless encoding of fixed width; 0 for others.
int RawSampleBytes(int subtype) {
  // Only the fixed-width subtypes have a size here. The 8-bit PCM and the two companded encodings
  // take one byte per sample.
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
  }
}

// A headerless file cannot be read back through the decoder, so only its size is checked against
// the frames written.
std::string CheckRawFile(const std::string& path, int formatWord, int channels, int64_t frames) {
  const PathInfo status = Inspect(path);
  if (!status.exists) return "the written file is gone: " + status.problem;
  int width = RawSampleBytes(formatWord & SF_FORMAT_SUBMASK);
  if (width == 0) {
    // No fixed size to expect: at least some bytes for some frames.
    if (frames > 0 && status.size == 0) return "the written file is empty; " + Frames(frames) + " were written";
    return "";
  }
  // For example, 1000 frames of 2 channels in PCM_16 are expected to take 1000 × 2 × 2 = 4000
  // bytes.
  int64_t expected = frames * channels * width;
  if (status.size != expected) {
    // The frames held are rounded down: with 2 channels of PCM_16, a file of 3998 bytes reports
    // 999 frames.
    return "the written file is incomplete: it holds " + std::to_string(status.size) + " bytes, " +
           Frames(status.size / (static_cast<int64_t>(channels) * width)) + ", of the " + Frames(frames) +
           " written (" + std::to_string(expected) + " bytes)";
  }
  return "";
}

}  // namespace

std::string CheckWrittenFile(const SourceRegistration* reader, const std::string& path, int formatWord,
                             int channels, int rate, int64_t frames) {
  // The raw type goes to the size check; every other type is opened and read back.
  if ((formatWord & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW) return CheckRawFile(path, formatWord, channels, frames);
  std::string failure;
  // The written file goes through the same OpenInput checks and decoder as an input would, so the
  // message says why it could not be opened.
  SourcePointer source = OpenInput(reader, path, &failure);
  if (source == nullptr) {
    // An empty input gets its own message, because the failure then comes from the format and not
    // from a cut-short write.
    if (frames == 0) return "the input has no frames, and the empty file libsndfile writes in this format does not read back; refused";
    return "the written file does not read back (" + failure + "); " + Frames(frames) + " were written";
  }
  ISimpleMediaDecoder* decoder = DecoderOf(source.get());
  // The rate is compared as a double because the decoder reports its rate in Hz as a double.
  if (decoder->ChannelCount() != channels || decoder->SampleRateHz() != static_cast<double>(rate)) {
    return "the written file reads back as " + std::to_string(decoder->ChannelCount()) + " channels at " +
           std::to_string(decoder->SampleRateHz()) + " Hz, not the " + std::to_string(channels) + " at " +
           std::to_string(rate) + " Hz written";
  }
  const int64_t announced = decoder->LengthFrames();
  // The buffer holds kReadBackFrames interleaved frames of doubles across all channels.
  std::vector<double> buffer(static_cast<size_t>(kReadBackFrames) * static_cast<size_t>(channels));
  int64_t delivered = 0;
  for (;;) {
    // Reading goes on until the decoder returns 0 or less. The frames actually delivered, not the
    // length announced, decide whether the file is complete.
    int read = decoder->ReadFrames(buffer.data(), kReadBackFrames);
    if (read <= 0) break;
    delivered += read;
  }
  // The delivered count is checked first, so a header disagreement is reported only when the data
  // itself is complete.
  if (delivered != frames) {
    return "the written file is incomplete: it reads back as " + Frames(delivered) + " of the " + Frames(frames) +
           " written";
  }
  // 0 is a length the decoder does not know; any other must agree.
  if (announced != 0 && announced != frames) {
    return "the written file's header says " + Frames(announced) + ", not the " + Frames(frames) + " written";
  }
  return "";
}

}  // namespace pexo_host
