// pexo-host convert where only POSIX has what is tested: another program's
// file, worker processes (-j), the longest names a folder takes, file modes
// and symbolic links.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/host/audio_files.h"

namespace host_test {
namespace {

using ConvertTest = HostTest;

// A substring test used on the host's standard output and standard error.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ConvertTest, AnotherProgramsFileGoesToFlacAndBackUnchanged) {
  if (!HaveProgram("sox")) GTEST_SKIP() << "sox is not installed";
  const std::string original = folder / "sox.wav";
  // sox synthesises 1.5 s of a two-tone, 16-bit stereo file at 44100 Hz. The 16 bits let FLAC keep
  // the samples exactly.
  RunResult made = RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", original, "synth", "1.5", "sine",
                               "440", "sine", "660", "gain", "-3"});
  ASSERT_EQ(made.exitCode, 0) << made.err;

  RunResult toFlac = Host({"convert", original, "-o", folder / "sox.flac"});
  ASSERT_EQ(toFlac.exitCode, 0) << toFlac.err;
  EXPECT_TRUE(Contains(toFlac.out, original + " -> " + (folder / "sox.flac") + ": FLAC")) << toFlac.out;
  // 1.5 s × 44100 Hz = 66150 frames, which the report must state.
  EXPECT_TRUE(Contains(toFlac.out, "0:01.500 (66150 frames)")) << toFlac.out;
  // The first run targets a folder that does not exist yet. It must fail with exit code 1 and name
  // the folder; the same run is repeated once the folder has been made.
  RunResult back = Host({"convert", folder / "sox.flac", "-d", folder / "back", "--format", "wav"},
                        {});
  EXPECT_EQ(back.exitCode, 1) << "the folder does not exist yet";
  EXPECT_TRUE(Contains(back.err, (folder / "back") + ": no such folder")) << back.err;
  ASSERT_EQ(mkdir((folder / "back").c_str(), 0755), 0);
  back = Host({"convert", folder / "sox.flac", "-d", folder / "back", "--format", "wav"});
  ASSERT_EQ(back.exitCode, 0) << back.err;

  Audio source, flac, wav;
  ASSERT_TRUE(ReadFile(original, &source));
  ASSERT_TRUE(ReadFile(folder / "sox.flac", &flac));
  ASSERT_TRUE(ReadFile(folder / "back/sox.wav", &wav));
  EXPECT_EQ(flac.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << "the encoding is kept across the format change";
  EXPECT_EQ(wav.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
  EXPECT_EQ(flac.channels, 2);
  EXPECT_EQ(flac.rate, 44100);
  ASSERT_EQ(flac.Frames(), source.Frames());
  ASSERT_EQ(wav.Frames(), source.Frames());
  // Exact vector equality, because both steps, WAV to FLAC and FLAC to WAV, must be lossless for
  // 16-bit input.
  EXPECT_EQ(flac.samples, source.samples);
  EXPECT_EQ(wav.samples, source.samples);
  // With -d the output is named after the input with the new format's extension, and nothing else
  // may remain in the folder.
  EXPECT_EQ(FolderNames(folder / "back"), std::vector<std::string>{"sox.wav"}) << "no temporary file is left";
}

// A missing input between two good ones, with two workers. The run ends with exit code 1 and names
// the missing file, yet both good files are still converted.
TEST_F(ConvertTest, OneBadFileDoesNotStopTheOthers) {
  WriteFile(folder / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, Tones(800, 1, 8000));
  WriteFile(folder / "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, Tones(900, 1, 8000));
  ASSERT_EQ(mkdir((folder / "out").c_str(), 0755), 0);
  RunResult result =
      Host({"convert", folder / "a.wav", folder / "missing.wav", folder / "b.wav", "-d", folder / "out", "--format",
            "flac", "-j", "2"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(Contains(result.err, "missing.wav: cannot open")) << result.err;
  EXPECT_EQ(FolderNames(folder / "out"), (std::vector<std::string>{"a.flac", "b.flac"}));
}

TEST_F(ConvertTest, ParallelRunsWriteTheSameBytesAsSerialOnes) {
  std::vector<std::string> inputs;
  for (int i = 0; i < 5; ++i) {
    std::string path = folder / ("in" + std::to_string(i) + ".wav");
    int channels = 1 + i % 3;
    // Lengths of 20000 + 7919 × i frames and 1 to 3 channels, so no two inputs are alike.
    WriteFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_24, channels, 44100, Tones(20000 + 7919 * i, channels, 44100));
    inputs.push_back(path);
  }
  std::string outputs[2];
  std::string folders[2] = {folder / "serial", folder / "parallel"};
  const char* jobs[2] = {"1", "2"};
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(mkdir(folders[run].c_str(), 0755), 0);
    std::vector<std::string> arguments = {"convert", "-d", folders[run], "--format", "flac", "-j", jobs[run]};
    // The input paths go straight after "convert", ahead of the options.
    arguments.insert(arguments.begin() + 1, inputs.begin(), inputs.end());
    RunResult result = Host(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The same report, in input order, whatever finished first.
    std::string report = result.out;
    // Each run's output folder differs, so every occurrence is replaced with DIR before the
    // reports are compared. The loop assigns at in its own condition.
    for (size_t at; (at = report.find(folders[run])) != std::string::npos;) report.replace(at, folders[run].size(), "DIR");
    outputs[run] = report;
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  std::vector<std::string> names = FolderNames(folders[0]);
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(FolderNames(folders[1]), names);
  for (const std::string& name : names) {
    // Byte-for-byte equal outputs show the result does not depend on how many workers wrote it.
    EXPECT_EQ(FileBytes(folders[0] + "/" + name), FileBytes(folders[1] + "/" + name)) << name;
  }
}

TEST_F(ConvertTest, NamesFromOneCharacterToTheLongestLegalOneWork) {
  ASSERT_EQ(mkdir((folder / "out").c_str(), 0755), 0);
  // Short input names, relative to the working folder: the plug-in takes
  // no name under five characters, so the host must lengthen them.
  for (const std::string name : {"x", "ab"}) {
    WriteFile(folder / name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, Tones(800, 1, 8000));
    RunOptions options;
    options.workingDirectory = folder.Path();
    // The relative input name and "out" resolve against the working folder, so the output lands at
    // out/x.wav or out/ab.wav.
    RunResult result = Host({"convert", name, "-d", "out", "--format", "wav"}, options);
    ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
    Audio written;
    EXPECT_TRUE(ReadFile(folder / ("out/" + name + ".wav"), &written)) << name;
    EXPECT_EQ(written.Frames(), 800) << name;
  }
  // Output and peaks names at the file system's limit: their temporaries
  // must not be longer.
  long longest = pathconf(folder.Path().c_str(), _PC_NAME_MAX);
  // pathconf returns -1 when it has no limit to report. The bound of 20 also keeps the
  // subtractions below positive.
  ASSERT_GT(longest, 20);
  // (longest − 4) characters plus ".wav" gives exactly longest characters. The peaks name,
  // (longest − 6) plus ".peaks", is exactly longest as well.
  const std::string output = std::string(static_cast<size_t>(longest) - 4, 'n') + ".wav";
  const std::string peaks = std::string(static_cast<size_t>(longest) - 6, 'p') + ".peaks";
  RunResult result = Host({"convert", folder / "x", "-o", folder / ("out/" + output), "--peaks",
                           folder / ("out/" + peaks)});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  Audio written;
  EXPECT_TRUE(ReadFile(folder / ("out/" + output), &written));
  EXPECT_TRUE(Exists(folder / ("out/" + peaks)));
  // Four names means no temporary file with a longer name was left behind.
  EXPECT_EQ(FolderNames(folder / "out").size(), 4u) << "x.wav, ab.wav, the output and its peaks; no temporary";
}

TEST_F(ConvertTest, ForceKeepsTheModeAndReplacesALinkNotItsTarget) {
  WriteFile(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, Tones(800, 1, 8000));
  PutFile(folder / "old.wav", "old");
  // 0604 is an unusual mode, so a kept mode cannot be mistaken for the one a new file gets.
  ASSERT_EQ(chmod((folder / "old.wav").c_str(), 0604), 0);
  RunResult result = Host({"convert", folder / "in.wav", "-o", folder / "old.wav", "-f"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  struct stat status;
  ASSERT_EQ(stat((folder / "old.wav").c_str(), &status), 0);
  // The mask keeps the permission, set-id and sticky bits and drops the file-type bits.
  EXPECT_EQ(status.st_mode & 07777, 0604u) << "the replaced file's mode is kept";

  PutFile(folder / "target.wav", "the link's target");
  ASSERT_EQ(symlink((folder / "target.wav").c_str(), (folder / "link.wav").c_str()), 0);
  result = Host({"convert", folder / "in.wav", "-o", folder / "link.wav", "-f"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // lstat does not follow a link, so S_ISREG shows that the name itself is now a regular file.
  ASSERT_EQ(lstat((folder / "link.wav").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode)) << "the link is replaced by the new file";
  // The link's old target must keep its bytes: the host replaced the link, not the file it pointed
  // to.
  EXPECT_EQ(FileBytes(folder / "target.wav"), "the link's target");
  // The help text must describe both behaviours the test has just checked.
  RunResult help = Host({"convert", "--help"});
  EXPECT_TRUE(Contains(help.out, "keeps the old one's permission bits")) << help.out;
  EXPECT_TRUE(Contains(help.out, "symbolic link is replaced by the file itself")) << help.out;
}

}  // namespace
}  // namespace host_test
