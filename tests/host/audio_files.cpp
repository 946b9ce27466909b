// Test files, made and checked with libsndfile.
#include "tests/host/audio_files.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace host_test {
// Channel c gets a sine at 220 × (c + 1) + 30 Hz, so channel 0 is at 250 Hz and channel 1 at 470
// Hz. The 0.8 amplitude keeps every sample inside full scale. Samples are interleaved at frame ×
// channels + channel, and the size is computed in int64_t before the cast.
std::vector<double> Tones(int64_t frames, int channels, int rate) {
  const double pi = std::acos(-1.0);
  std::vector<double> samples(static_cast<size_t>(frames * channels));
  for (int64_t frame = 0; frame < frames; ++frame) {
    for (int channel = 0; channel < channels; ++channel) {
      double frequency = 220.0 * (channel + 1) + 30.0;
      samples[static_cast<size_t>(frame * channels + channel)] =
          0.8 * std::sin(2 * pi * frequency * static_cast<double>(frame) / rate);
    }
  }
  return samples;
}

// sf_write_double counts samples, not frames, so samples.size() must be a whole number of frames.
// The ASSERT_NE returns from this helper only, and sf_strerror(nullptr) reports why the open
// failed.
void WriteFile(const std::string& path, int format, int channels, int rate, const std::vector<double>& samples) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  EXPECT_EQ(sf_write_double(file, samples.data(), static_cast<sf_count_t>(samples.size())),
            static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

// Space is made for the frame count the header states, and the vector is then cut to the frames
// sf_readf_double actually returned. A short read therefore leaves fewer samples rather than
// trailing zeros.
bool ReadFile(const std::string& path, Audio* audio) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return false;
  audio->channels = info.channels;
  audio->rate = info.samplerate;
  audio->format = info.format;
  audio->samples.assign(static_cast<size_t>(info.frames * info.channels), 0.0);
  sf_count_t got = sf_readf_double(file, audio->samples.data(), info.frames);
  audio->samples.resize(static_cast<size_t>(got * info.channels));
  sf_close(file);
  return true;
}

// Reads in binary mode, so the bytes come back with no newline translation and can be compared
// exactly.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Binary mode, and the file is truncated first, so any older content is replaced whole.
void PutFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace host_test
