// pexo-host defaults: the stored defaults in the host's ini file, in the
// struct form the panel reads, and their effect on the panel and convert.
// (Signals, links, modes and the XDG folders: defaults_posix_tests.cpp.)
#include <gtest/gtest.h>

#include <cstring>

#include "tests/common/stored_defaults.h"
#include "tests/host/audio_files.h"
#include "tests/host/defaults_ini.h"

namespace host_test {
namespace {

using DefaultsTest = HostTest;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The struct form of a 32-byte block.
std::string StructForm(int32_t formatWord, float quality) {
  return test_ini::StructForm(test_ini::ConfigBlock(formatWord, quality));
}

}  // namespace

const char kHandWrittenIni[] =
    "; my settings\r\n[other]\r\nkey=value\r\n\r\n[libsndfile sink defaults]\r\ndefault_size=12\r\nkeep=me\r\n"
    "\r\n[last]\r\nx=1";

std::string HandWrittenIniWithDefaults() {
  return "; my settings\r\n[other]\r\nkey=value\r\n\r\n[libsndfile sink defaults]\r\ndefault_size=32\r\nkeep=me\r\n"
         "default=" +
         StructForm(SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 0.8f) + "\r\n\r\n[last]\r\nx=1";
}

namespace {

// The ini file's lines that are not blank; the system's ini writer (kernel32
// on Windows) may drop blank lines and end the last line.
std::vector<std::string> IniLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST_F(DefaultsTest, StoresTheStructFormAndKeepsTheRestOfTheFile) {
  const std::string ini = folder / "host.ini";
  PutFile(ini, kHandWrittenIni);
  RunResult result = Host({"defaults", "--ini", ini, "--format", "flac", "--encoding", "Signed 24 bit PCM",
                           "--quality", "0.8"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(IniLines(FileBytes(ini)), IniLines(HandWrittenIniWithDefaults()));

  RunResult shown = Host({"defaults", "--show", "--ini", ini});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  for (const char* line : {"default_size=32, format word 0x00170003, quality 0.80\n",
                           "  format:     FLAC (Free Lossless Audio Codec)\n", "  encoding:   Signed 24 bit PCM\n",
                           "  byte order: default\n", "  quality:    0.80\n"}) {
    EXPECT_TRUE(Contains(shown.out, line)) << line << " in\n" << shown.out;
  }
}

TEST_F(DefaultsTest, ConvertStartsFromTheStoredDefaults) {
  WriteFile(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, Tones(2205, 1, 22050));
  MakeFolder(folder / "out");
  // Nothing stored: the built-in default, AIFF 16-bit.
  RunResult shown = Host({"defaults", "--show"});
  EXPECT_TRUE(Contains(shown.out, "no stored defaults")) << shown.out;
  EXPECT_TRUE(Contains(shown.out, "  format:     AIFF (Apple/SGI)\n  encoding:   Signed 16 bit PCM\n")) << shown.out;
  EXPECT_TRUE(Contains(shown.out, "  quality:    0.50\n")) << shown.out;
  // With nothing stored, -d keeps the input's container.
  RunResult plain = Host({"convert", folder / "in.wav", "-d", folder / "out"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  Audio written;
  ASSERT_TRUE(ReadFile(folder / "out/in.wav", &written));
  EXPECT_EQ(written.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

  // Stored in the ini file in the configuration folder, picked up without
  // options.
  RunResult stored = Host({"defaults", "--format", "caf", "--encoding", "32 bit float"});
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_TRUE(Exists(IniPath())) << IniPath();
  RunResult converted = Host({"convert", folder / "in.wav", "-d", folder / "out"});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  ASSERT_TRUE(ReadFile(folder / "out/in.caf", &written));
  EXPECT_EQ(written.format, SF_FORMAT_CAF | SF_FORMAT_PCM_16) << "the stored format, the input's 16-bit samples";
}

TEST_F(DefaultsTest, CorruptStoredDefaultsFallBackToTheBuiltInDefault) {
  const std::string ini = folder / "host.ini";
  std::string value = StructForm(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.25f);
  value.back() = value.back() == '0' ? '1' : '0';  // a wrong checksum
  PutFile(ini, test_ini::DefaultsSection("32", value));
  RunResult shown = Host({"defaults", "--show", "--ini", ini});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_TRUE(Contains(shown.out, "does not read back")) << shown.out;
  EXPECT_TRUE(Contains(shown.out, "  format:     AIFF (Apple/SGI)\n")) << shown.out;
}


// libsndfile turns the quality into a compression level of 1 - quality, so
// what the number means differs per encoding; both outputs say it.
TEST_F(DefaultsTest, SaysWhatTheQualityMeansForTheEncoding) {
  struct Case {
    std::vector<std::string> choice;
    std::string meaning;
  };
  const Case cases[] = {
      {{"--format", "flac"}, "FLAC compression, backwards: 1.0 is the fastest and largest file, 0.0 the smallest"},
      {{"--format", "ogg", "--encoding", "Vorbis"}, "Vorbis sound quality: 1.0 is the best"},
      {{"--format", "ogg", "--encoding", "Opus"}, "Opus bit rate: 1.0 is the highest"},
      {{"--format", "wav", "--encoding", "Signed 16 bit PCM"}, "not used by this encoding"},
  };
  for (const Case& item : cases) {
    std::vector<std::string> arguments = {"defaults"};
    arguments.insert(arguments.end(), item.choice.begin(), item.choice.end());
    RunResult stored = Host(arguments);
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_NE(stored.out.find("  (quality:   " + item.meaning), std::string::npos) << stored.out;
    RunResult shown = Host({"defaults", "--show"});
    EXPECT_NE(shown.out.find("  (quality:   " + item.meaning), std::string::npos) << shown.out;
  }
  for (const char* command : {"convert", "defaults"}) {
    RunResult help = Host({command, "--help"});
    EXPECT_NE(help.out.find("backwards"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("1.0 is the fastest"), std::string::npos) << help.out;
  }
}

}  // namespace
}  // namespace host_test
