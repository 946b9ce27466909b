// pexo-host convert: files through the plug-in's decoder and writer, with
// the panel's settings; errors per file; peaks. (What only POSIX has, other
// programs, worker processes, modes and links: convert_posix_tests.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/host/audio_files.h"

namespace host_test {
namespace {

using ConvertTest = HostTest;

// The same substring test, kept in this file's own anonymous namespace.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ConvertTest, PanelOptionsChooseTheFile) {
  WriteFile(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, Tones(4800, 2, 48000));
  struct Case {
    std::vector<std::string> options;
    std::string output;
    int format;
  };
  // Encoding names are given in different cases and with hyphens, so the host must match them
  // loosely. Case c has no --format, so FLAC comes from the .flac name. Case d expects 16 bits
  // because the input holds 16.
  const Case cases[] = {
      {{"--format", "aiff", "--encoding", "signed-24-bit-pcm", "--byte-order", "little"}, "a.aiff",
       SF_FORMAT_AIFF | SF_FORMAT_PCM_24 | SF_ENDIAN_LITTLE},
      {{"--format", "caf", "--encoding", "32 BIT FLOAT"}, "b.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT},
      {{"--encoding", "Signed 24 bit PCM"}, "c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},  // format from -o
      {{"--format", "wavex"}, "d.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16},
  };
  for (const Case& item : cases) {
    std::vector<std::string> arguments = {"convert", folder / "in.wav", "-o", folder / item.output};
    arguments.insert(arguments.end(), item.options.begin(), item.options.end());
    RunResult result = Host(arguments);
    ASSERT_EQ(result.exitCode, 0) << item.output << ": " << result.err;
    Audio written;
    ASSERT_TRUE(ReadFile(folder / item.output, &written)) << item.output;
    // The whole format word is compared, endian bits included, so the little-endian AIFF case
    // shows that --byte-order reaches the file.
    EXPECT_EQ(written.format, item.format) << item.output;
    EXPECT_EQ(written.Frames(), 4800) << item.output;
    ExpectUsualPermissions(folder / item.output);
  }
}

// Between formats, every sample comes back as the input held it where the
// output keeps the input's bits, within the quantisation or the codec's
// error where it does not.
TEST_F(ConvertTest, SamplesSurviveBetweenFormats) {
  struct Case {
    int inputFormat;
    std::string input, output;
    std::vector<std::string> options;
    double largestError;  // against the input as libsndfile reads it
  };
  // The error is zero where the output keeps the input's bits. Double to 16-bit PCM allows half a
  // step, 0.5 / 32768, and Vorbis at quality 0.9 allows 0.05.
  const Case cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "a.wav", "a.flac", {}, 0.0},
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "b.flac", "b.wav", {}, 0.0},
      {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "c.aiff", "c.caf", {"--encoding", "Signed 24 bit PCM"}, 0.0},
      {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "d.wav", "d.w64", {}, 0.0},
      {SF_FORMAT_CAF | SF_FORMAT_DOUBLE, "e.caf", "e.au", {"--encoding", "Signed 16 bit PCM"}, 0.5 / 32768},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "f.wav", "f.oga", {"--encoding", "Vorbis", "--quality", "0.9"}, 0.05},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.output);
    WriteFile(folder / item.input, item.inputFormat, 2, 44100, Tones(22050, 2, 44100));
    std::vector<std::string> arguments = {"convert", folder / item.input, "-o", folder / item.output};
    arguments.insert(arguments.end(), item.options.begin(), item.options.end());
    RunResult result = Host(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Audio input, output;
    ASSERT_TRUE(ReadFile(folder / item.input, &input));
    ASSERT_TRUE(ReadFile(folder / item.output, &output));
    ASSERT_EQ(output.channels, 2);
    EXPECT_EQ(output.rate, 44100);
    // The frame counts must match before the loop below, which indexes output.samples by the
    // input's size.
    ASSERT_EQ(output.Frames(), input.Frames());
    double largest = 0;
    for (size_t i = 0; i < input.samples.size(); ++i) {
      largest = std::max(largest, std::fabs(output.samples[i] - input.samples[i]));
    }
    EXPECT_LE(largest, item.largestError);
  }
}

TEST_F(ConvertTest, FailuresNameTheFileAndLeaveNothing) {
  const std::string input = folder / "in.wav";
  WriteFile(input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, Tones(4410, 2, 44100));
  PutFile(folder / "notes.txt", "not audio\n");
  MakeFolder(folder / "out");
  PutFile(folder / "out/taken.flac", "keep me");
  // A hard link is the input under another name, so writing to it must be refused like writing to
  // the input itself.
  MakeHardLink(input, folder / "hardlink.wav");
  // The input's bytes are saved so that every failing case can be shown to have left the input
  // unchanged.
  const std::string inputBytes = FileBytes(input);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"convert", folder / "missing.wav", "-d", folder / "out"}, std::string("missing.wav: cannot open: ") + kNoSuchFile},
      {{"convert", folder / "notes.txt", "-d", folder / "out"}, "notes.txt: not an audio file libsndfile can read"},
      {{"convert", input, "-o", folder / "nowhere/x.flac"}, "nowhere does not exist"},
      {{"convert", input, "-d", folder / "notes.txt"}, "notes.txt: not a folder"},
      {{"convert", input, "-o", folder / "out/taken.flac"}, "taken.flac exists (--force replaces it)"},
      {{"convert", input, "-o", input, "--format", "wav", "--force"}, "refusing to write over the input file"},
      {{"convert", input, "-o", folder / "./hardlink.wav", "--force"}, "refusing to write over the input file"},
      {{"convert", input, "-d", folder.Path(), "--format", "wav", "-f"}, "refusing to write over the input file"},
      // Opus takes only a few sample rates; the writer cannot open the file.
      {{"convert", input, "-o", folder / "out/x.oga", "--encoding", "Opus"}, "libsndfile cannot write OGG"},
  };
  // After each failure, out must still hold only taken.flac with its old bytes, and the input must
  // be unchanged.
  for (const Case& item : cases) {
    RunResult result = Host(item.arguments);
    EXPECT_EQ(result.exitCode, 1) << item.message;
    EXPECT_TRUE(Contains(result.err, item.message)) << result.err;
    EXPECT_EQ(FolderNames(folder / "out"), std::vector<std::string>{"taken.flac"}) << item.message;
    EXPECT_EQ(FileBytes(folder / "out/taken.flac"), "keep me");
    EXPECT_EQ(FileBytes(input), inputBytes) << item.message;
  }
  // No temporary or partial output may appear in the test folder itself; FolderNames is compared
  // against a sorted list.
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"hardlink.wav", "in.wav", "notes.txt", "out"}));

  // With --force an existing output that is no input is replaced.
  RunResult forced = Host({"convert", input, "-o", folder / "out/taken.flac", "--force"});
  // The earlier refusal without --force was about the existing file alone, so this run must
  // succeed and leave a readable file.
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  Audio replaced;
  EXPECT_TRUE(ReadFile(folder / "out/taken.flac", &replaced));
}

TEST_F(ConvertTest, PluginDiagnosticsPassThroughUnchanged) {
  // GSM 6.10 in WAV is offered for one channel; the writer refuses two.
  WriteFile(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, Tones(800, 2, 8000));
  RunResult result = Host({"convert", folder / "in.wav", "-o", folder / "gsm.wav", "--encoding", "GSM 6.10"});
  EXPECT_EQ(result.exitCode, 1);
  // The plug-in's own message is passed to standard output verbatim, trailing space included. The
  // host adds its own line, naming the file, on standard error.
  EXPECT_EQ(result.out, "Something might have gone wrong... Format not available: 0x00010020 for 2 channels \n");
  EXPECT_TRUE(Contains(result.err, "in.wav: libsndfile cannot write WAV (Microsoft), GSM 6.10 with 2 channels"))
      << result.err;
  // The refused writer must not leave an empty or partial file behind.
  EXPECT_FALSE(Exists(folder / "gsm.wav"));
}

TEST_F(ConvertTest, PeaksAreTheMinimaAndMaximaOfTheWrittenSamples) {
  // 1000 frames at 256 frames per peak gives 4 peaks, the last covering frames 768 to 999, which
  // is 232 frames.
  const int frames = 1000, channels = 2, perPeak = 256;
  WriteFile(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, 8000, Tones(frames, channels, 8000));
  Audio input;
  ASSERT_TRUE(ReadFile(folder / "in.wav", &input));
  ASSERT_EQ(input.Frames(), frames);
  // The expected peaks come from the input as libsndfile reads it, after 16-bit quantisation, not
  // from Tones directly.
  const std::vector<double>& samples = input.samples;
  RunResult result = Host({"convert", folder / "in.wav", "-o", folder / "out.wav", "--peaks", folder / "out.peaks"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::istringstream peaks(FileBytes(folder / "out.peaks"));
  std::string line;
  std::getline(peaks, line);
  EXPECT_EQ(line, "pexo-peaks 1");
  std::string word;
  long long value;
  // The header is a series of name–value pairs in this fixed order, read one word and one integer
  // at a time.
  const std::pair<std::string, long long> header[] = {
      {"sample_rate", 8000}, {"channels", 2}, {"frames_per_peak", perPeak}, {"frames", frames}, {"peaks", 4}};
  for (const auto& field : header) {
    peaks >> word >> value;
    EXPECT_EQ(word, field.first);
    EXPECT_EQ(value, field.second) << field.first;
  }
  for (int peak = 0; peak < 4; ++peak) {
    for (int channel = 0; channel < channels; ++channel) {
      // Starting at 1 and −1 works because every sample lies within ±0.8 and every peak covers at
      // least one frame, so both starting values are always replaced.
      double low = 1, high = -1;
      for (int frame = peak * perPeak; frame < std::min(frames, (peak + 1) * perPeak); ++frame) {
        low = std::min(low, samples[static_cast<size_t>(frame * channels + channel)]);
        high = std::max(high, samples[static_cast<size_t>(frame * channels + channel)]);
      }
      double readLow, readHigh;
      // Each peak gives a low and a high value per channel, in channel order. The 1e-6 tolerance
      // allows for the decimal text form.
      ASSERT_TRUE(peaks >> readLow >> readHigh);
      EXPECT_NEAR(readLow, low, 1e-6) << "peak " << peak << " channel " << channel;
      EXPECT_NEAR(readHigh, high, 1e-6) << "peak " << peak << " channel " << channel;
    }
  }
}

// With no --encoding the output keeps the input's sample format where the
// target offers it, else the stored default's encoding, else the target's
// narrowest lossless one that holds the input; fewer bits are said on
// standard error. With nothing stored and no --format, -d keeps each
// input's container; -o takes the format from the extension.
TEST_F(ConvertTest, KeepsTheInputsSampleFormatAndSaysWhenBitsAreLost) {
  WriteFile(folder / "w24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000, Tones(480, 1, 48000));
  WriteFile(folder / "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, Tones(480, 1, 48000));
  WriteFile(folder / "f.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 1, 48000, Tones(480, 1, 48000));
  WriteFile(folder / "a16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 48000, Tones(480, 1, 48000));
  struct Case {
    std::vector<std::string> stored;  // defaults to store first, or none
    std::vector<std::string> arguments;
    std::string output;
    int format;
    std::string warning;  // part of standard error, or "" for none
  };
  const Case cases[] = {
      {{}, {"w24.wav", "-d", "out"}, "out/w24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, ""},
      {{}, {"f.caf", "-d", "out"}, "out/f.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, ""},
      {{}, {"a16.aiff", "-d", "out"}, "out/a16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, ""},
      {{}, {"w24.wav", "-d", "out", "--format", "flac"}, "out/w24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, ""},
      {{}, {"float.wav", "-o", "out/float.flac"}, "out/float.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
       "the output holds 24 bits per sample, the input 32 (32 bit float)"},
      {{}, {"float.wav", "-o", "out/float.aif"}, "out/float.aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, ""},
      {{}, {"w24.wav", "-o", "out/w24.snd"}, "out/w24.snd", SF_FORMAT_AU | SF_FORMAT_PCM_24, ""},
      {{}, {"a16.aiff", "-o", "out/a16.opus"}, "out/a16.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS,
       "the output's encoding (Opus) does not keep the input's samples (Signed 16 bit PCM) exactly"},
      {{}, {"w24.wav", "-o", "out/w24.wave", "--encoding", "Signed 16 bit PCM"}, "out/w24.wave",
       SF_FORMAT_WAV | SF_FORMAT_PCM_16, "the output holds 16 bits per sample, the input 24"},
      // A stored float default that FLAC does not offer: the input's 24
      // bits, not FLAC's first encoding (8-bit).
      {{"--format", "caf", "--encoding", "32 bit float"}, {"w24.wav", "-d", "out", "--format", "flac"},
       "out/w24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, ""},
      // The stored default's encoding when the input's is not offered.
      {{"--format", "wav", "--encoding", "Signed 16 bit PCM"}, {"f.caf", "-d", "out", "--format", "flac"},
       "out/f.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "the output holds 16 bits per sample, the input 32"},
      // Something stored: -d writes the stored format, with the input's bits.
      {{"--format", "caf", "--encoding", "32 bit float"}, {"w24.wav", "-d", "out"}, "out/w24.caf",
       SF_FORMAT_CAF | SF_FORMAT_PCM_24, ""},
  };
  for (const Case& item : cases) {
    std::string name = item.output;
    SCOPED_TRACE(name);
    // out is made fresh for each case and emptied and removed at the end of it, because
    // RemoveFolder takes only an empty folder.
    MakeFolder(folder / "out");
    // Any stored defaults from the previous case are removed, so a case with no stored list runs
    // with nothing stored.
    if (Exists(IniPath())) RemoveFile(IniPath());
    if (!item.stored.empty()) {
      std::vector<std::string> store = {"defaults"};
      store.insert(store.end(), item.stored.begin(), item.stored.end());
      // The "defaults" command stores the options before the conversion runs.
      ASSERT_EQ(Host(store).exitCode, 0);
    }
    std::vector<std::string> arguments = {"convert"};
    for (const std::string& word : item.arguments) {
      // Words holding a dot, and the word "out", are paths and are placed inside the test folder;
      // option names and values such as "flac" or "Signed 16 bit PCM" pass unchanged.
      arguments.push_back(word.find('.') != std::string::npos || word == "out" ? folder / word : word);
    }
    RunResult result = Host(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Audio written;
    ASSERT_TRUE(ReadFile(folder / item.output, &written));
    EXPECT_EQ(written.format, item.format) << std::hex << written.format;
    if (item.warning.empty()) {
      // A case with no expected warning requires standard error to be wholly empty, not just free
      // of a bits message.
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_TRUE(Contains(result.err, item.warning)) << result.err;
    }
    for (const std::string& left : FolderNames(folder / "out")) RemoveFile(folder / ("out/" + left));
    RemoveFolder(folder / "out");
  }
}

TEST_F(ConvertTest, AnExtensionThatNamesNoFormatIsAUsageError) {
  WriteFile(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, Tones(800, 1, 8000));
  RunResult result = Host({"convert", folder / "in.wav", "-o", folder / "in.xyz"});
  // Exit code 2 marks a usage error, as opposed to 1 for a failed file.
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_TRUE(Contains(result.err, "no format for the extension of " + (folder / "in.xyz"))) << result.err;
  // Each extension must be preceded by a space and followed by a comma or a newline, so "aif"
  // cannot match inside "aiff" or "aifc".
  for (const char* known : {"wav", "aiff", "aif", "aifc", "snd", "wave", "opus", "mp3", "flac", "oga"}) {
    EXPECT_TRUE(Contains(result.err, std::string(" ") + known + ",") || Contains(result.err, std::string(" ") + known + "\n"))
        << known << " in " << result.err;
  }
  EXPECT_FALSE(Exists(folder / "in.xyz"));
  // --format still names it.
  EXPECT_EQ(Host({"convert", folder / "in.wav", "-o", folder / "in.xyz", "--format", "wav"}).exitCode, 0);
}

// What libsndfile lists but cannot write is never picked by default and is
// refused clearly when asked for; SD2 (whose resource fork libsndfile writes
// as a separate ._NAME file) is refused, and nothing is left behind.
TEST_F(ConvertTest, WhatLibsndfileCannotWriteIsAvoidedOrRefused) {
  WriteFile(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, Tones(4800, 1, 48000));
  MakeFolder(folder / "out");
  // Only the .m1a name is given. The host must skip Layer I, which it cannot write, and choose
  // Layer III.
  RunResult first = Host({"convert", folder / "in.wav", "-o", folder / "out/a.m1a"});
  ASSERT_EQ(first.exitCode, 0) << "MPEG's first encoding, Layer I, gives way to Layer III: " << first.err;
  Audio written;
  ASSERT_TRUE(ReadFile(folder / "out/a.m1a", &written));
  EXPECT_EQ(written.format, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
  // Removed so that out is empty for the refusal cases below.
  RemoveFile(folder / "out/a.m1a");
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {{"-o", "out/b.mp3", "--encoding", "MPEG Layer I"}, "cannot write it"},
      {{"-o", "out/b.mp3", "--encoding", "MPEG Layer II"}, "cannot write it"},
      {{"-o", "out/b.wav", "--encoding", "MPEG Layer III"}, "cannot write it"},
      {{"-o", "out/b.sd2"}, "SD2 output is not offered"},
      {{"-d", "out", "--format", "sd2"}, "SD2 output is not offered"},
  };
  for (const Case& item : cases) {
    std::vector<std::string> arguments = {"convert", folder / "in.wav"};
    // rfind at 0 is a prefix test: "out/…" paths and the bare "out" are placed inside the test
    // folder, while "-o", "-d" and the option values stay as they are.
    for (const std::string& word : item.options) arguments.push_back(word.rfind("out", 0) == 0 ? folder / word : word);
    RunResult result = Host(arguments);
    EXPECT_EQ(result.exitCode, 2) << item.options[1];
    EXPECT_TRUE(Contains(result.err, item.message)) << result.err;
    // A refused format must leave nothing in out, not even a partial file or SD2's separate ._NAME
    // file.
    EXPECT_EQ(FolderNames(folder / "out"), std::vector<std::string>{}) << item.options[1];
  }
  RunResult formats = Host({"formats"});
  ASSERT_EQ(formats.exitCode, 0);
  for (const char* marked : {"MPEG Layer I (cannot be written)", "MPEG Layer II (cannot be written)"}) {
    EXPECT_TRUE(Contains(formats.out, marked)) << marked;
  }
  std::istringstream lines(formats.out);
  std::string line, format;
  while (std::getline(lines, line)) {
    // A line that starts without a space begins a format's section, and its first word is the
    // format's name. The indented lines after it are that format's encodings.
    if (!line.empty() && line[0] != ' ') format = line.substr(0, line.find(' '));
    if (Contains(line, "MPEG Layer III")) {
      // An MPEG Layer III line is marked unwritable in every section except m1a.
      EXPECT_EQ(Contains(line, "(cannot be written)"), format != "m1a") << line;
    }
    // format stays "sd2" until the next unindented line, so the section's header line and all of
    // its encodings must carry the mark.
    if (format == "sd2") {
      EXPECT_TRUE(Contains(line, "(cannot be written)")) << line;
    }
  }
}

}  // namespace
}  // namespace host_test
