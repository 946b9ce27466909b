// Reading 24-bit PAF through libsndfile a whole number of its blocks at a
// time. libsndfile packs 24-bit PAF in blocks of 10 frames, and its reader
// has two faults the decoder must not pass on to the host:
// - it delivers the final block only within the read call that loads it:
//   a call that ends inside that block loses the rest of it, and a seek into
//   it reads nothing at all (so a file of one block reads as empty);
// - it splits a read of doubles into calls of 2048 samples, which cut a
//   frame apart, and shift every later sample, unless the channel count
//   divides 2048.
// This reader asks libsndfile only for whole blocks, starting on a block
// boundary and at most 2048 samples at a time, reaches the final block by
// way of the one before it, and serves the host from what it read.
#pragma once

#include <sndfile.h>

#include <cstdint>

class Paf24BlockReader {
 public:
  Paf24BlockReader() = default;
  ~Paf24BlockReader();
  Paf24BlockReader(const Paf24BlockReader&) = delete;
  Paf24BlockReader& operator=(const Paf24BlockReader&) = delete;

  // True for a file this reader must serve: 24-bit PAF with a block of at
  // most 2048 samples (up to 204 channels).
  static bool Serves(const SF_INFO& info);

  // Takes over a handle just opened on such a file (at frame 0) with its
  // length; false when memory for the blocks runs out (the reader is then
  // unused). Start again to drop it.
  bool Start(int channels, int64_t frames);
  void Stop();
  bool Active() const { return blocks != nullptr; }

  // Up to count frames from the reader's position into buffer; the frames
  // delivered, fewer at the end of the file or when libsndfile fails.
  int Read(SNDFILE* handle, double* buffer, int count);
  // Moves the position to frame, 0 <= frame <= the length; libsndfile is
  // asked at the next read.
  void Seek(int64_t frame) { position = frame; }

 private:
  // Puts the handle at most one block before the block that holds frame
  // and reads on into the blocks; false at the end or when libsndfile fails.
  bool Fill(SNDFILE* handle, int64_t frame);

  double* blocks = nullptr;  // what was read last, blocksPerRead blocks at most
  int channels = 0;
  int64_t length = 0;
  int64_t blocksPerRead = 0;
  int64_t blocksStart = 0;   // the frame of blocks[0]
  int64_t blocksFrames = 0;  // the frames held
  int64_t handleFrame = 0;   // where libsndfile's handle stands: a block boundary
  int64_t position = 0;      // the frame the next read delivers
};
