// The program's entry on POSIX: the arguments are the bytes as given.
#include "host/commands.h"

int main(int argc, char** argv) { return pexo_host::RunCommandLine(argc, argv); }
