// ProgressBar: one line, redrawn in place with a carriage return.
#include "host/progress.h"

#include <cmath>
#include <cstdio>

#include "host/terminal.h"

namespace pexo_host {

void ProgressBar::Show(double fraction, const std::string& label) {
  if (!enabled) return;
  auto now = std::chrono::steady_clock::now();
  // The first draw always happens; later ones are dropped within 100 ms of the last draw.
  if (shown && now - last < std::chrono::milliseconds(100)) return;
  last = now;
  // Written as a negated comparison so that NaN also becomes 0.
  if (!(fraction >= 0.0)) fraction = 0.0;
  if (fraction > 1.0) fraction = 1.0;
  int columns = TerminalColumns();
  if (columns <= 20) columns = 80;
  std::string text = " " + label;
  // Eight columns go to the brackets, the space and the percentage; e.g. 80 columns with label "
  // enc" gives 68, capped to 50.
  int width = columns - 8 - static_cast<int>(text.size());
  if (width > 50) width = 50;
  // On a narrow terminal the label is dropped to keep a 10-column bar.
  if (width < 10) {
    width = 10;
    text.clear();
  }
  int filled = static_cast<int>(std::floor(fraction * width));
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(width - filled), '-');
  // stdout is flushed first so that its pending text does not land in the middle of the bar.
  std::fflush(stdout);
  // \033[K erases what is left of a longer earlier line.
  std::fprintf(stderr, "\r[%s] %3d%%%s\033[K", bar.c_str(), static_cast<int>(fraction * 100.0), text.c_str());
  std::fflush(stderr);
  shown = true;
}

void ProgressBar::Clear() {
  if (!enabled || !shown) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown = false;
}

}  // namespace pexo_host
