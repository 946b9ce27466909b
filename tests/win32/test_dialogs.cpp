// The test program's dialog resources and the recording dialog procedure.
#include "tests/win32/test_dialogs.h"

#include "platform/win32_resources.h"

namespace {

// The child dialog has three controls: a label, a drop-down-list combo box and a trackbar, the
// last two reachable with Tab.
constexpr DialogControlResource kChildControls[] = {
    {kLabelId, "STATIC", WS_CHILD | WS_VISIBLE, 0, 0, 0, 30, 8, "Label:"},
    {kComboId, "COMBOBOX", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 40, 0, 60, 50, ""},
    {kTrackbarId, "msctls_trackbar32", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 20, 100, 15, ""},
};
// The final 3 is the control count and must match kChildControls; DS_CONTROL and WS_CHILD make it
// a dialog for embedding in another window.
constexpr DialogResource kChild = {WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 120, 40,
                                   "MS Shell Dlg", 8, "program", kChildControls, 3};
PEXO_DIALOG_RESOURCE_NOTE(kChildNote, kChildDialog, kChild);

// The popup's class name is written in lower case, and neither it nor its dialog has WS_CHILD.
constexpr DialogControlResource kPopupControls[] = {
    {kLabelId, "static", WS_VISIBLE, 0, 0, 0, 30, 8, "popup label"},
};
constexpr DialogResource kPopup = {WS_VISIBLE, 0, 0, 0, 50, 20, "MS Shell Dlg", 8, "popup",
                                   kPopupControls, 1};
PEXO_DIALOG_RESOURCE_NOTE(kPopupNote, kPopupDialog, kPopup);

// The second control uses the BUTTON class, and its text reads "no such class".
constexpr DialogControlResource kUnknownClassControls[] = {
    {kLabelId, "STATIC", WS_CHILD, 0, 0, 0, 30, 8, "first"},
    {kComboId, "BUTTON", WS_CHILD, 0, 0, 10, 30, 8, "no such class"},
};
constexpr DialogResource kUnknownClass = {WS_CHILD, 0, 0, 0, 50, 20, "MS Shell Dlg", 8, "",
                                          kUnknownClassControls, 2};
PEXO_DIALOG_RESOURCE_NOTE(kUnknownClassNote, kUnknownClassDialog, kUnknownClass);

// Damaged records, made from a sound one by changing bytes that keep the
// note's own sizes intact.
template <typename Note>
constexpr Note Changed(Note note, size_t offset, unsigned char value, unsigned type = RT_DIALOG) {
  // The note is taken by value, so the sound constant it came from is left as it was; only one
  // descriptor byte and the resource type differ.
  note.descriptor[offset] = value;
  note.type = type;
  return note;
}
constexpr size_t kVersionOffset = 4;
// 4 + 4 + 4 + 4 + 8 + 2 = 26 bytes into the descriptor.
constexpr size_t kControlCountOffset = 4 + 4 + 4 + 4 + 8 + 2;
constexpr auto PopupNumbered(int number) {
  // Each call builds a fresh popup note under the given number, so every damaged variant starts
  // from the same sound bytes.
  return resource_note::MakeDialogNote<resource_note::DialogDescriptorSize(kPopup)>(
      static_cast<uint32_t>(number), kPopup);
}
PEXO_RESOURCE_NOTE_OBJECT
constexpr auto kWrongVersionNote = Changed(PopupNumbered(kWrongVersionDialog), kVersionOffset, 2);
PEXO_RESOURCE_NOTE_OBJECT
constexpr auto kShortRecordNote = Changed(PopupNumbered(kShortRecordDialog), kControlCountOffset, 5);
PEXO_RESOURCE_NOTE_OBJECT
constexpr auto kNotADialogNote = Changed(PopupNumbered(kNotADialog), kVersionOffset, 1, RT_DIALOG + 1);

// This record is shared by RecordingProc, ResetRecording, ReceivedOf and Received, and lasts until
// ResetRecording clears it.
std::vector<SentMessage> received;

}  // namespace

std::vector<SentMessage>& Received() { return received; }

std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>& OnMessage() {
  // A function-local static, so the hook exists before any dialog procedure call needs it.
  static std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> hook;
  return hook;
}

INT_PTR RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Every message is recorded before the hook runs, including those the hook then handles.
  received.push_back({window, message, wParam, lParam});
  // With no hook set, 0 is returned and every message goes unhandled.
  return OnMessage() ? OnMessage()(window, message, wParam, lParam) : 0;
}

void ResetRecording() {
  // Clears both the message record and the hook, so nothing carries over from one test to the
  // next.
  received.clear();
  OnMessage() = nullptr;
}

std::vector<SentMessage> ReceivedOf(UINT message) {
  // The matches are copied in the order they arrived.
  std::vector<SentMessage> found;
  for (const SentMessage& sent : received) {
    if (sent.message == message) found.push_back(sent);
  }
  return found;
}

HWND MakeTopLevel() {
  // A STATIC window with style 0, no parent and no menu, 400 by 300, created hidden because
  // WS_VISIBLE is not set.
  return CreateWindowExA(0, "STATIC", "host", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
}
