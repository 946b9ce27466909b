// ChooseInWindow on Windows: a top-level window, the panel as its child at
// a margin of 7 dialog units (the panel's own units, so the window grows
// with its font), OK and Cancel of 50 x 14 units below it at the right,
// and a message loop that gives the keyboard to the panel's controls
// (Tab, arrows, Enter for OK, Esc for Cancel).
#include "host/panel_window.h"

#include <algorithm>

#include "abi/sink_config.h"
#include "host/config_choice.h"
#include "host/panel_driver.h"
#include "host/wide_text.h"

namespace pexo_host {
namespace {

// Registered once per process; a later call in the same process finds the class already there,
// which RegisterWindowClass counts as success.
constexpr wchar_t kClassName[] = L"PexoHostPanelWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT makes IsDialogMessageW's Tab and arrow navigation step into the panel's own
// controls, not just this window's buttons.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
// Dialog units, as dialog layouts give them.
constexpr int kMargin = 7, kGap = 4, kButtonWidth = 50, kButtonHeight = 14;

// Lives on ChooseInWindow's stack and is reached by WindowProcedure through GWLP_USERDATA; block
// and error point at the caller's outputs, which Finish fills.
struct WindowState {
  PanelDriver panel;
  // Stays kCancelled if the message loop ends without Finish having run.
  WindowChoice choice = WindowChoice::kCancelled;
  std::vector<unsigned char>* block = nullptr;
  std::string* error = nullptr;
};

// The panel's block is queried before DestroyWindow, since destroying the window also destroys the
// panel, its child; DestroyWindow then leads to WM_DESTROY, which ends the message loop.
void Finish(HWND window, WindowState* state, bool accept) {
  if (!accept) {
    state->choice = WindowChoice::kCancelled;
  } else {
    state->choice = QueryBlock(state->panel, state->block, state->error) ? WindowChoice::kAccepted
                                                                         : WindowChoice::kFailed;
  }
  DestroyWindow(window);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until ChooseInWindow attaches the state after a successful layout, so messages sent while
  // the window is created or laid out take no part in the choice.
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      // Clicks on the two buttons arrive here, and so do Enter and Esc, which IsDialogMessageW
      // turns into IDOK and IDCANCEL.
      if (state != nullptr && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        Finish(window, state, LOWORD(wParam) == IDOK);
        return 0;
      }
      break;
    case WM_CLOSE:
      // The close box accepts, as OK does.
      if (state != nullptr) Finish(window, state, true);
      return 0;
    case WM_DESTROY:
      // Makes GetMessageW return 0, which ends ChooseInWindow's loop.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = kClassName;
  // An existing class counts as success so that a second ChooseInWindow in one process still
  // works.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Dialog units of the panel in pixels.
RECT Pixels(HWND panel, int left, int top, int right, int bottom) {
  RECT rect{left, top, right, bottom};
  // Converts using the dialog base units of the panel's font, so every size below scales with that
  // font.
  MapDialogRect(panel, &rect);
  return rect;
}

HWND MakeButton(HWND window, HINSTANCE instance, const wchar_t* text, int id, DWORD style, const RECT& place,
                HFONT font) {
  HWND button = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (button != nullptr && font != nullptr) SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return button;
}

// Places the panel and the buttons and sizes the window around them,
// centred in the work area.
bool Lay(HWND window, HINSTANCE instance, HWND panel) {
  RECT panelRect;
  GetWindowRect(panel, &panelRect);
  const int panelWidth = panelRect.right - panelRect.left, panelHeight = panelRect.bottom - panelRect.top;
  const RECT unit = Pixels(panel, 0, 0, kMargin, kGap);
  const RECT button = Pixels(panel, 0, 0, kButtonWidth, kButtonHeight);
  // The margin is taken from the horizontal unit and the gap from the vertical one.
  const int margin = unit.right, gap = unit.bottom;
  const int buttonWidth = button.right, buttonHeight = button.bottom;
  // E.g. a panel 300 px wide, buttons 75 px, gap 6, margin 11: max(300, 156) + 22 = 322 px of
  // client width.
  const int width = std::max(panelWidth, 2 * buttonWidth + gap) + 2 * margin;
  const int height = margin + panelHeight + margin + buttonHeight + margin;
  // Only moved: the panel keeps the size it opened with.
  SetWindowPos(panel, nullptr, margin, margin, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The buttons take the panel's font so they match its controls; a null font leaves them with the
  // default one.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(panel, WM_GETFONT, 0, 0));
  const int top = margin + panelHeight + margin;
  // Cancel sits against the right margin and OK one gap to its left.
  const int cancelLeft = width - margin - buttonWidth, okLeft = cancelLeft - gap - buttonWidth;
  if (MakeButton(window, instance, L"OK", IDOK, BS_DEFPUSHBUTTON,
                 RECT{okLeft, top, okLeft + buttonWidth, top + buttonHeight}, font) == nullptr ||
      MakeButton(window, instance, L"Cancel", IDCANCEL, BS_PUSHBUTTON,
                 RECT{cancelLeft, top, cancelLeft + buttonWidth, top + buttonHeight}, font) == nullptr) {
    return false;
  }

  RECT outer{0, 0, width, height};
  // Grows the client size to the outer size, caption and frame included, for the same styles the
  // window was created with.
  AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
  // The whole screen is the fallback should the work-area query fail.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  // The max(0, …) keeps a window larger than the work area at its top-left corner instead of
  // off-screen.
  const int left = area.left + std::max(0, (static_cast<int>(area.right - area.left) - outerWidth) / 2);
  const int topEdge = area.top + std::max(0, (static_cast<int>(area.bottom - area.top) - outerHeight) / 2);
  SetWindowPos(window, nullptr, left, topEdge, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

}  // namespace

const char kPanelWindowTitle[] = "pexo-host: writer defaults";

WindowChoice ChooseInWindow(const SinkRegistration* sink, std::vector<unsigned char>* block, std::string* error) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterWindowClass(instance)) {
    *error = "cannot make the panel's window: " + SystemMessage(GetLastError());
    return WindowChoice::kFailed;
  }
  // The 100 x 100 size is provisional; Lay sets the real size and position.
  HWND window = CreateWindowExW(kExStyle, kClassName, Widen(kPanelWindowTitle).c_str(), kStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    *error = "cannot make the panel's window (is there a desktop?): " + SystemMessage(GetLastError());
    return WindowChoice::kFailed;
  }
  WindowState state;
  state.block = block;
  state.error = error;
  if (!state.panel.OpenOnDefaults(sink, error, window) || !Lay(window, instance, state.panel.Panel())) {
    // OpenOnDefaults sets a reason when it fails; Lay sets none, so this message covers a layout
    // failure.
    if (error->empty()) *error = "cannot lay out the panel's window";
    DestroyWindow(window);
    return WindowChoice::kFailed;
  }
  // Attached only once setup has succeeded; the state outlives the window because the loop below
  // runs until WM_DESTROY.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  ShowWindow(state.panel.Panel(), SW_SHOW);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  // The keyboard starts at the top of the panel, on the format list.
  HWND first = GetDlgItem(state.panel.Panel(), kFormatListId);
  if (first != nullptr) SetFocus(first);

  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    // IsWindow guards messages still queued after DestroyWindow and before WM_QUIT arrives.
    if (IsWindow(window) && IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // GetMessageW returns -1 on failure and 0 on WM_QUIT.
  if (got < 0) {
    *error = "the panel's window failed: " + SystemMessage(GetLastError());
    return WindowChoice::kFailed;
  }
  return state.choice;
}

}  // namespace pexo_host
