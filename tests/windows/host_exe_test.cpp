// pexo-host.exe where Windows differs: names with drive letters, either
// separator, relative to the working folder and in any script; -j, which
// has no worker processes here; and the stored defaults, read and written
// by kernel32's own profile functions on the other side.
#include <windows.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/wide_text.h"
#include "tests/common/stored_defaults.h"
#include "tests/host/audio_files.h"

namespace host_test {
namespace {

using WindowsHostTest = HostTest;

// Plain substring test for the host's printed output; an empty part always counts as found.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// libsndfile by wide name, so that a name in any script is the name.
void WriteWide(const std::string& path, int format, int channels, int rate, const std::vector<double>& samples) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  // Widen turns the UTF-8 path into the wide name that sf_wchar_open takes, so a name in any
  // script reaches the file system unchanged.
  SNDFILE* file = sf_wchar_open(pexo_host::Widen(path).c_str(), SFM_WRITE, &info);
  // An ASSERT in a void helper returns only from this helper; the calling test goes on, and its
  // later read of the file is what fails.
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  // sf_write_double counts items, not frames, so the interleaved samples are written whole: 4800
  // values in one channel give 4800 frames, and in two channels 2400.
  EXPECT_EQ(sf_write_double(file, samples.data(), static_cast<sf_count_t>(samples.size())),
            static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

bool ReadWide(const std::string& path, Audio* audio) {
  SF_INFO info{};
  SNDFILE* file = sf_wchar_open(pexo_host::Widen(path).c_str(), SFM_READ, &info);
  if (file == nullptr) return false;
  audio->channels = info.channels;
  audio->rate = info.samplerate;
  audio->format = info.format;
  // Room for every frame's interleaved samples: 100 frames in two channels need 200 values.
  audio->samples.assign(static_cast<size_t>(info.frames * info.channels), 0.0);
  sf_count_t got = sf_readf_double(file, audio->samples.data(), info.frames);
  // Trims to what was actually read, so a short read leaves no zero padding for LargestDifference
  // to compare against.
  audio->samples.resize(static_cast<size_t>(got * info.channels));
  sf_close(file);
  return true;
}

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
  // Vectors of different lengths count as infinitely different, so a check against 0.0 fails
  // rather than comparing unmatched samples.
  if (a.size() != b.size()) return INFINITY;
  double largest = 0;
  // 0.0 means every sample came back exactly as written.
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
  return largest;
}

// The same input and output, spelled the ways a Windows user spells names.
TEST_F(WindowsHostTest, NamesWithDriveLettersAndEitherSeparator) {
  WriteFile(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, Tones(4410, 2, 44100));
  MakeFolder(folder / "out");
  MakeFolder(folder / "sub");
  Audio input;
  ASSERT_TRUE(ReadFile(folder / "in.wav", &input));
  std::string forward = folder.Path();
  // The same folder with '/' in place of every '\\', for the cases that spell names with forward
  // slashes.
  std::replace(forward.begin(), forward.end(), '\\', '/');
  struct Case {
    std::vector<std::string> arguments;  // after "convert"
    std::string workingFolder;           // "" for the test's own
    std::string output;                  // under the test folder
  };
  // The cases cover absolute names with either separator, a -d ending in a separator (the output
  // then takes the input's name and the --format extension), names relative to the working folder,
  // a ".." from sub, and a drive-relative name.
  const Case cases[] = {
      {{folder / "in.wav", "-o", folder / "out/a.flac"}, "", "out/a.flac"},
      {{forward + "/in.wav", "-o", forward + "/out/b.flac"}, "", "out/b.flac"},
      {{folder.Path() + "/in.wav", "-d", forward + "\\out\\", "--format", "caf"}, "", "out/in.caf"},
      {{"in.wav", "-o", "out\\c.aiff"}, folder.Path(), "out/c.aiff"},
      {{"..\\in.wav", "-o", "..\\out/d.w64"}, folder / "sub", "out/d.w64"},
      // The drive's current folder: "C:name" is relative to it.
      {{folder.Path().substr(0, 2) + "in.wav", "-o", folder.Path().substr(0, 2) + "out\\e.au"}, folder.Path(),
       "out/e.au"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.output);
    std::vector<std::string> arguments = {"convert"};
    arguments.insert(arguments.end(), item.arguments.begin(), item.arguments.end());
    RunOptions options;
    // An empty working folder leaves the test's own.
    options.workingDirectory = item.workingFolder;
    RunResult result = Host(arguments, options);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Audio written;
    ASSERT_TRUE(ReadFile(folder / item.output, &written));
    EXPECT_EQ(LargestDifference(written.samples, input.samples), 0.0);
  }
  // Listing the folder after all cases checks that each case wrote its own file and that nothing
  // else stayed behind.
  EXPECT_EQ(FolderNames(folder / "out"),
            (std::vector<std::string>{"a.flac", "b.flac", "c.aiff", "d.w64", "e.au", "in.caf"}))
      << "no temporary is left";
}

// UTF-8 on the command line, UTF-16 to the system: inputs, outputs, peaks,
// folders and the ini file named in several scripts.
TEST_F(WindowsHostTest, NamesInAnyScript) {
  const std::string name = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x88\x86 \xE9\x9F\xB3";  // Größe ∆ 音
  // out names a folder, not a file.
  const std::string input = folder / (name + ".wav"), out = folder / ("Ausgabe \xC3\xB1");
  const std::vector<double> samples = Tones(4800, 1, 48000);
  WriteWide(input, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000, samples);
  // Created through the wide API, so the folder exists under the same name the host is later given
  // in UTF-8.
  ASSERT_TRUE(CreateDirectoryW(pexo_host::Widen(out).c_str(), nullptr));
  const std::string ini = out + "\\\xD0\xBD\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8.ini";  // настройки.ini

  RunResult info = Host({"info", input});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  // The input name must come back byte for byte in the host's UTF-8 output.
  EXPECT_TRUE(Contains(info.out, input + ": libsndfile supported File Properties")) << info.out;
  EXPECT_TRUE(Contains(info.out, "  Bits/sample: 24\n")) << info.out;

  RunResult stored = Host({"defaults", "--ini", ini, "--format", "flac"});
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_TRUE(Contains(stored.out, "stored in " + ini + ":")) << stored.out;
  // --ini comes before the command, and no --format is given, so the FLAC container can only come
  // from the defaults just stored.
  RunResult converted = Host({"--ini", ini, "convert", input, "-d", out, "--peaks", out + "\\" + name + ".peaks"});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  const std::string output = out + "\\" + name + ".flac";
  EXPECT_TRUE(Contains(converted.out, input + " -> " + output + ": FLAC")) << converted.out;
  Audio original, written;
  ASSERT_TRUE(ReadWide(input, &original));
  ASSERT_TRUE(ReadWide(output, &written));
  EXPECT_EQ(written.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
  EXPECT_EQ(LargestDifference(written.samples, original.samples), 0.0);
  // Only the peaks file's existence is checked, looked up by its wide name.
  EXPECT_NE(GetFileAttributesW(pexo_host::Widen(out + "\\" + name + ".peaks").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WindowsHostTest, ParallelJobsAreRefusedAndOneJobRuns) {
  WriteFile(folder / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, Tones(800, 1, 8000));
  WriteFile(folder / "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, Tones(900, 1, 8000));
  MakeFolder(folder / "out");
  RunResult refused = Host({"convert", folder / "a.wav", folder / "b.wav", "-d", folder / "out", "-j", "2"});
  // Exit code 2 and an empty out folder show the refusal comes before any file is written.
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(Contains(refused.err, "-j 2: on Windows the files are converted one after another")) << refused.err;
  EXPECT_EQ(FolderNames(folder / "out"), std::vector<std::string>{});
  // One bad file does not stop the others, with -j 1 or none.
  for (const std::vector<std::string>& jobs : {std::vector<std::string>{"-j", "1"}, std::vector<std::string>{}}) {
    // The missing file sits between the two good ones, so b.flac appears only if converting goes
    // on after a failure.
    std::vector<std::string> arguments = {"convert", folder / "a.wav", folder / "missing.wav", folder / "b.wav",
                                          "-d", folder / "out", "--format", "flac", "-f"};
    arguments.insert(arguments.end(), jobs.begin(), jobs.end());
    RunResult result = Host(arguments);
    // Exit code 1 marks a partial failure, unlike the 2 of a refused command line.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, "missing.wav: cannot open")) << result.err;
    EXPECT_EQ(FolderNames(folder / "out"), (std::vector<std::string>{"a.flac", "b.flac"}));
  }
}

// The ini is kernel32's: what pexo-host stores, GetPrivateProfileStructW
// reads; what WritePrivateProfileStructW stores, pexo-host starts from.
TEST_F(WindowsHostTest, StoredDefaultsAreKernel32sProfileEntries) {
  // The fixture's ini path, which the host uses when no --ini is given.
  const std::wstring ini = pexo_host::Widen(IniPath());
  RunResult stored = Host({"defaults", "--format", "flac", "--encoding", "Signed 24 bit PCM", "--quality", "0.25"});
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  // default_size must hold the block's byte count: GetPrivateProfileStructW below fails when the
  // size it is given differs from the stored one.
  EXPECT_EQ(GetPrivateProfileIntW(L"libsndfile sink defaults", L"default_size", 0, ini.c_str()), 32u);
  unsigned char block[32] = {};
  ASSERT_TRUE(GetPrivateProfileStructW(L"libsndfile sink defaults", L"default", block, sizeof block, ini.c_str()));
  int32_t formatWord;
  float quality;
  // Only the words at byte offsets 4 and 8 are checked; memcpy reads them from the byte buffer
  // without an unaligned access.
  std::memcpy(&formatWord, block + 4, sizeof formatWord);
  std::memcpy(&quality, block + 8, sizeof quality);
  EXPECT_EQ(formatWord, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
  EXPECT_FLOAT_EQ(quality, 0.25f);

  // A block in the same layout, written by kernel32 alone, so the host's reading is tested apart
  // from its own writing.
  std::string other = test_ini::ConfigBlock(SF_FORMAT_CAF | SF_FORMAT_FLOAT, 0.5f);
  ASSERT_TRUE(WritePrivateProfileStructW(L"libsndfile sink defaults", L"default", &other[0],
                                         static_cast<UINT>(other.size()), ini.c_str()));
  RunResult shown = Host({"defaults", "--show"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_TRUE(Contains(shown.out, "  format:     CAF (Apple Core Audio File)\n  encoding:   32 bit float\n"))
      << shown.out;
  WriteFile(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, Tones(800, 1, 8000));
  MakeFolder(folder / "out");
  // No --format or --encoding is given, so the .caf name and float encoding can come only from the
  // block kernel32 wrote.
  RunResult converted = Host({"convert", folder / "in.wav", "-d", folder / "out"});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  Audio written;
  ASSERT_TRUE(ReadFile(folder / "out/in.caf", &written));
  EXPECT_EQ(written.format, SF_FORMAT_CAF | SF_FORMAT_FLOAT);
}

}  // namespace
}  // namespace host_test
