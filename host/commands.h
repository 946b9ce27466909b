// The commands of pexo-host. Each takes its own arguments (argv[0] is the
// command's name) and the options given before the command, and returns
// the exit status.
#pragma once

#include "host/command_line.h"

namespace pexo_host {

int RunInfo(int argc, char** argv, HostOptions options);
int RunConvert(int argc, char** argv, HostOptions options);
int RunFormats(int argc, char** argv, HostOptions options);
int RunDefaults(int argc, char** argv, HostOptions options);
int RunDemo(int argc, char** argv, HostOptions options);
int RunPanel(int argc, char** argv, HostOptions options);

// The whole command line (argv[0] is the program), its words in UTF-8.
int RunCommandLine(int argc, char** argv);

}  // namespace pexo_host
