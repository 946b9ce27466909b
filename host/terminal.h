// The terminal behind standard error, for the progress bar: whether there
// is one that takes the bar's control sequences, and its width.
#pragma once

namespace pexo_host {

// True when standard error is a terminal that understands "\r" and
// "ESC [ K" (on Windows a console, once asked to take them).
bool ErrorStreamIsTerminal();
// Its width in columns, or 0 when unknown.
int TerminalColumns();

}  // namespace pexo_host
