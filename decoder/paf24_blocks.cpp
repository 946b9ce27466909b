// Paf24BlockReader: whole blocks of 24-bit PAF from libsndfile, served to
// the host in any count.
#include "decoder/paf24_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "binding/sndfile_api.h"

namespace {

constexpr int64_t kBlockFrames = 10;
// The samples libsndfile reads of 24-bit PAF in one inner call.
constexpr int64_t kInnerSamples = 2048;

}  // namespace

Paf24BlockReader::~Paf24BlockReader() { Stop(); }

bool Paf24BlockReader::Serves(const SF_INFO& info) {
  return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_PAF && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_24 &&
         info.channels > 0 && info.channels * kBlockFrames <= kInnerSamples;
}

bool Paf24BlockReader::Start(int channelCount, int64_t frames) {
  Stop();
  const int64_t blockSamples = kBlockFrames * channelCount;
  blocksPerRead = kInnerSamples / blockSamples;
  blocks = new (std::nothrow) double[static_cast<size_t>(blocksPerRead * blockSamples)];
  if (blocks == nullptr) return false;
  channels = channelCount;
  length = frames;
  blocksStart = 0;
  blocksFrames = 0;
  handleFrame = 0;
  position = 0;
  return true;
}

void Paf24BlockReader::Stop() {
  delete[] blocks;
  blocks = nullptr;
}

int Paf24BlockReader::Read(SNDFILE* handle, double* buffer, int count) {
  int done = 0;
  while (done < count) {
    if (position < blocksStart || position >= blocksStart + blocksFrames) {
      if (!Fill(handle, position)) break;
    }
    const int64_t held = std::min<int64_t>(count - done, blocksStart + blocksFrames - position);
    std::memcpy(buffer + static_cast<size_t>(done) * channels,
                blocks + static_cast<size_t>((position - blocksStart) * channels),
                static_cast<size_t>(held * channels) * sizeof(double));
    done += static_cast<int>(held);
    position += held;
  }
  // Zeros after a short read, as libsndfile leaves one.
  if (done < count) {
    std::memset(buffer + static_cast<size_t>(done) * channels, 0,
                static_cast<size_t>(count - done) * static_cast<size_t>(channels) * sizeof(double));
  }
  return done;
}

bool Paf24BlockReader::Fill(SNDFILE* handle, int64_t frame) {
  if (frame < 0 || frame >= length) return false;
  const int64_t block = frame / kBlockFrames * kBlockFrames;
  if (handleFrame > block || block - handleFrame > kBlockFrames) {
    // A seek into the final block would leave it unread: the one before
    // it is read first, in the same call.
    int64_t start = block;
    if (block + kBlockFrames >= length && block >= kBlockFrames) start = block - kBlockFrames;
    if (SndfileApi.sf_seek(handle, start, SEEK_SET) != start) return false;
    handleFrame = start;
  }
  while (handleFrame <= frame) {
    const sf_count_t read = SndfileApi.sf_readf_double(handle, blocks, blocksPerRead * kBlockFrames);
    if (read <= 0) return false;
    blocksStart = handleFrame;
    blocksFrames = std::min<int64_t>(read, blocksPerRead * kBlockFrames);
    handleFrame += blocksFrames;
  }
  return true;
}
