// ChooseInWindow on POSIX: the Win32 subset layer draws nothing, so there
// is no window for a person to use.
#include "host/panel_window.h"

namespace pexo_host {

const char kPanelWindowTitle[] = "pexo-host: writer defaults";

WindowChoice ChooseInWindow(const SinkRegistration* /*sink*/, std::vector<unsigned char>* /*block*/,
                            std::string* error) {
  *error =
      "the panel needs a window system, and this build's Win32 layer draws no windows (the window is offered on "
      "Windows); 'pexo-host defaults' sets the same settings";
  return WindowChoice::kFailed;
}

}  // namespace pexo_host
