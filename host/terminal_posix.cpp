// The terminal on POSIX: isatty and TIOCGWINSZ.
#include "host/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace pexo_host {

bool ErrorStreamIsTerminal() { return isatty(STDERR_FILENO) != 0; }

int TerminalColumns() {
  winsize size;
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

}  // namespace pexo_host
