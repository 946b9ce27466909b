// Running the pexo-host binary from a test: arguments, environment, limits,
// and what it printed and how it ended (host_runner_posix.cpp,
// host_runner_win32.cpp). On Windows the output's line ends (CRLF, as
// Windows programs write them) are read as "\n".
#pragma once

#if defined(_WIN32)
#include <cstdint>
#else
#include <sys/types.h>
#endif

#include <string>
#include <vector>

namespace host_test {

struct RunResult {
  int exitCode = -1;   // when it exited
  int signal = 0;      // when a signal ended it
  std::string out, err;
};

struct RunOptions {
  std::vector<std::string> environment;  // NAME=VALUE added to the test's own
  long fileSizeLimit = -1;               // RLIMIT_FSIZE in bytes, -1 for none (POSIX)
  std::string workingDirectory;          // "" for the test's own
};

// Runs pexo-host with the arguments and waits for it.
RunResult RunHost(const std::vector<std::string>& arguments, const RunOptions& options = {});
// Runs any program (found on PATH) and waits for it.
RunResult RunProgram(const std::vector<std::string>& arguments);
bool HaveProgram(const std::string& name);

// A pexo-host still running.
#if defined(_WIN32)
using ProcessId = uintptr_t;  // the process's handle
#else
using ProcessId = pid_t;
#endif
struct Running {
  ProcessId pid = static_cast<ProcessId>(-1);
  std::string outPath, errPath;
};
Running StartHost(const std::vector<std::string>& arguments, const RunOptions& options = {});
RunResult Finish(const Running& running);

}  // namespace host_test
