// 24-bit PAF, whose blocks of 10 frames libsndfile's own reader loses at
// the end of a file and cuts apart at channel counts that do not divide
// 2048: every frame written comes back, in reads of any size and after
// seeks anywhere, the final block included.
#include <algorithm>
#include <string>

#include "tests/decoder/decoder_test.h"

namespace {

// "" when the two runs of samples are the same, else where they first differ.
std::string FirstDifference(const double* got, const double* expected, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (got[i] != expected[i]) {
      return "sample " + std::to_string(i) + ": " + std::to_string(got[i]) + " for " + std::to_string(expected[i]);
    }
  }
  return "";
}

struct PafFile {
  int channels;
  int frames;  // written; the file holds them rounded up to whole blocks
};

class Paf24Decoding : public DecoderTest, public testing::WithParamInterface<PafFile> {
 protected:
  // Writes the file in one call of integers (which libsndfile packs whole at
  // any channel count) and returns what each frame must read back as: the
  // samples written, then the padding of the last block as one call of
  // integers reads it (libsndfile's integer reads take a whole file right).
  std::vector<double> Write(const std::string& path) {
    const PafFile& file = GetParam();
    SF_INFO info{};
    info.format = SF_FORMAT_PAF | SF_FORMAT_PCM_24;
    info.channels = file.channels;
    info.samplerate = 48000;
    SNDFILE* handle = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(handle, nullptr);
    std::vector<int> samples(static_cast<size_t>(file.frames) * file.channels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int>((i * 7919 % 200000) + 1) * 256;
    sf_writef_int(handle, samples.data(), file.frames);
    sf_close(handle);
    const sf_count_t held = (file.frames + 9) / 10 * 10;
    std::vector<int> back(static_cast<size_t>(held) * file.channels);
    handle = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_EQ(info.frames, held);
    EXPECT_EQ(sf_readf_int(handle, back.data(), held), held);
    sf_close(handle);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), back.begin()));
    std::vector<double> expected(back.size());
    for (size_t i = 0; i < back.size(); ++i) expected[i] = back[i] / 2147483648.0;
    return expected;
  }
};

TEST_P(Paf24Decoding, ReadsOfAnySizeDeliverEveryFrame) {
  const PafFile& file = GetParam();
  const std::string path = fixtures::ScratchPath("paf24-reads.paf");
  const std::vector<double> expected = Write(path);
  for (int chunk : {1, 7, 10, 333, 1024, 4096}) {
    PEXO_SimpleMediaDecoder decoder;
    decoder.OpenFile(path.c_str());
    ASSERT_TRUE(decoder.IsReady());
    ASSERT_EQ(decoder.LengthFrames() * file.channels, static_cast<int64_t>(expected.size()));
    std::vector<double> buffer(static_cast<size_t>(chunk) * file.channels), delivered;
    for (int read; (read = decoder.ReadFrames(buffer.data(), chunk)) > 0;) {
      delivered.insert(delivered.end(), buffer.begin(), buffer.begin() + static_cast<long>(read) * file.channels);
    }
    ASSERT_EQ(delivered.size(), expected.size()) << "reads of " << chunk;
    EXPECT_EQ(FirstDifference(delivered.data(), expected.data(), expected.size()), "") << "reads of " << chunk;
  }
}

TEST_P(Paf24Decoding, SeeksReachEveryFrame) {
  const PafFile& file = GetParam();
  const std::string path = fixtures::ScratchPath("paf24-seeks.paf");
  const std::vector<double> expected = Write(path);
  PEXO_SimpleMediaDecoder decoder;
  decoder.OpenFile(path.c_str());
  ASSERT_TRUE(decoder.IsReady());
  const int64_t length = decoder.LengthFrames();
  // Every frame of the last three blocks, in both directions, and some before.
  std::vector<int64_t> targets;
  for (int64_t frame = length - 1; frame >= 0 && frame >= length - 30; --frame) targets.push_back(frame);
  for (int64_t frame = std::max<int64_t>(0, length - 30); frame < length; ++frame) targets.push_back(frame);
  for (int64_t frame : {int64_t{0}, length / 3, length / 2 + 1, length - 11}) targets.push_back(std::max<int64_t>(0, frame));
  std::vector<double> buffer(static_cast<size_t>(5) * file.channels);
  for (int64_t target : targets) {
    decoder.SeekToFrame(target);
    const int read = decoder.ReadFrames(buffer.data(), 5);
    const int64_t wanted = std::min<int64_t>(5, length - target);
    ASSERT_EQ(read, wanted) << "seek to " << target << " of " << length;
    EXPECT_EQ(FirstDifference(buffer.data(), expected.data() + target * file.channels,
                              static_cast<size_t>(read) * file.channels),
              "")
        << "seek to " << target << " of " << length;
  }
}

// Channel counts that divide 2048 and some that do not; lengths of two
// blocks, of a block and a bit, and of many blocks, whole or not.
INSTANTIATE_TEST_SUITE_P(, Paf24Decoding,
                         testing::Values(PafFile{1, 20}, PafFile{2, 258}, PafFile{2, 4003}, PafFile{3, 4000},
                                         PafFile{6, 1001}, PafFile{8, 258}, PafFile{7, 11}, PafFile{100, 57}),
                         [](const testing::TestParamInfo<PafFile>& info) {
                           return std::to_string(info.param.channels) + "ch_" + std::to_string(info.param.frames);
                         });

}  // namespace
