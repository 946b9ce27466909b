// The configuration panel in a top-level window of its own, for a person to
// choose with: the panel a host embeds, with OK and Cancel below it.
#pragma once

#include <string>
#include <vector>

#include "abi/host_interface.h"

namespace pexo_host {

enum class WindowChoice { kAccepted, kCancelled, kFailed };

// The window's title, by which a person (or a test) finds it.
extern const char kPanelWindowTitle[];

// Shows the panel, opened on the stored defaults (else the built-in
// default), until the window is closed. kAccepted with the panel's block
// at that moment for OK, Enter or the window's close box; kCancelled for
// Cancel or Esc; kFailed with a reason when there is no window system or
// the panel does not open.
WindowChoice ChooseInWindow(const SinkRegistration* sink, std::vector<unsigned char>* block, std::string* error);

}  // namespace pexo_host
