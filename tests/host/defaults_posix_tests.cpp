// pexo-host defaults where POSIX is what is tested: a stop signal during the
// ini's rewrite, an ini reached through a symbolic link, and the XDG
// configuration folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/host/audio_files.h"
#include "tests/host/defaults_ini.h"

namespace host_test {
namespace {

using DefaultsTest = HostTest;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Our ini writer changes the one value and leaves every other byte: blank
// lines and a last line without its end stay as they were.
TEST_F(DefaultsTest, TheRestOfTheFileKeepsEveryByte) {
  const std::string ini = folder / "host.ini";
  PutFile(ini, kHandWrittenIni);
  RunResult result = Host({"defaults", "--ini", ini, "--format", "flac", "--encoding", "Signed 24 bit PCM",
                           "--quality", "0.8"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(FileBytes(ini), HandWrittenIniWithDefaults());
}

TEST_F(DefaultsTest, WithoutXdgConfigHomeTheIniIsUnderHome) {
  RunOptions home;
  home.environment = {"XDG_CONFIG_HOME=", "HOME=" + (folder / "home")};
  RunResult homeStored = Host({"defaults", "--format", "w64"}, home);
  ASSERT_EQ(homeStored.exitCode, 0) << homeStored.err;
  EXPECT_TRUE(Exists(folder / "home/.config/pexo-host/host.ini"));
}

// The ini is rewritten through a temporary beside it; a stop signal during
// the rewrite must not leave that temporary behind, nor a half-written ini.
TEST_F(DefaultsTest, AStopDuringTheIniRewriteLeavesNoTemporary) {
  const std::string ini = folder / "host.ini";
  std::string before = "[other]\n";
  for (int i = 0; i < 1500000; ++i) before += "key" + std::to_string(i) + "=a value long enough to take a while\n";
  PutFile(ini, before);
  Running running = StartHost({"defaults", "--ini", ini, "--format", "flac"});
  bool sent = false;
  for (int wait = 0; wait < 20000 && !sent; ++wait) {
    for (const std::string& name : FolderNames(folder.Path())) {
      if (name.rfind("host.ini.", 0) == 0 && !sent) {
        kill(running.pid, SIGTERM);
        sent = true;
      }
    }
    if (!sent) usleep(500);
  }
  RunResult result = Finish(running);
  ASSERT_TRUE(sent) << "the rewrite was never seen: " << result.err;
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"host.ini"});
  const std::string after = FileBytes(ini);
  EXPECT_TRUE(after == before || after.find("default_size=32") != std::string::npos) << "a half-written ini";
}

// The ini file reached through a link is rewritten where the link points:
// the link stays a link, and the file keeps its owner and mode.
TEST_F(DefaultsTest, ALinkedIniIsWrittenThroughAndKeepsOwnerAndMode) {
  const std::string real = folder / "real.ini", link = folder / "link.ini";
  PutFile(real, "[other]\nkey=value\n");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(real.c_str(), 1234, 5678), 0);
  }
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  RunResult result = Host({"defaults", "--ini", link, "--format", "flac"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  struct stat status;
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
  EXPECT_TRUE(Contains(FileBytes(real), "[libsndfile sink defaults]")) << FileBytes(real);
  EXPECT_TRUE(Contains(FileBytes(real), "key=value"));
  ASSERT_EQ(stat(real.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 5678u);
  }
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"link.ini", "real.ini"})) << "no temporary left";
}

}  // namespace
}  // namespace host_test
