// pexo-host.exe's panel command as a person meets it: the window shows, a
// screenshot is taken (written as a PNG), every control of the panel stands
// where template 155 puts it (its dialog units converted by MapDialogRect on
// a dialog made from the same template here), and closing the window
// stores the choice while Cancel leaves the ini file alone.
//
// The screenshot goes to the file PEXO_SCREENSHOT names, else panel.png in
// the working folder.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "abi/sink_config.h"
#include "panel/config_panel_template.h"
#include "tests/windows/png_file.h"

namespace {

constexpr DWORD kPatience = 30000;  // ms for the window to come or go
const wchar_t kTitle[] = L"pexo-host: writer defaults";

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH];
  std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::string FileText(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The panel as template 155 of the plug-in makes it in this process, hidden:
// MapDialogRect needs a dialog of this process, with the template's font.
class ReferenceDialog {
 public:
  ReferenceDialog() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    module = LoadLibraryW((ProgramFolder() + L"sarnic_pexo.dll").c_str());
    parent = CreateWindowExW(0, L"STATIC", L"reference", 0, 0, 0, 600, 200, nullptr, nullptr, nullptr, nullptr);
    if (module != nullptr && parent != nullptr) {
      dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(kConfigPanelTemplateNumber), parent, &Procedure, 0);
    }
  }
  ~ReferenceDialog() {
    if (parent != nullptr) DestroyWindow(parent);
  }
  HWND Get() const { return dialog; }
  // As the dialog manager places a control: its position and its size
  // converted each on their own (so right is not the converted x + width).
  RECT Pixels(const DialogControlResource& control) const {
    RECT units{control.x, control.y, control.width, control.height};
    MapDialogRect(dialog, &units);
    return RECT{units.left, units.top, units.left + units.right, units.top + units.bottom};
  }

 private:
  static INT_PTR CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
  HMODULE module = nullptr;
  HWND parent = nullptr, dialog = nullptr;
};

// Under Wine a window's frame and title are the X window manager's, and a
// virtual X server has none: Wine is asked to draw them itself, as Windows
// does, so that the screenshot shows the whole window. Elsewhere nothing.
void FramesDrawnByWine() {
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) return;
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    const wchar_t no[] = L"N";
    RegSetValueExW(key, L"Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>(no), sizeof no);
    RegCloseKey(key);
  }
}

// pexo-host.exe panel, with its ini and outputs in a folder of the test's.
class PanelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    FramesDrawnByWine();
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    folder = std::wstring(base) + L"pexo-panel-window-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(GetTickCount());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ini = folder + L"\\host.ini";
  }
  void TearDown() override {
    if (process.hProcess != nullptr) {
      if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
    for (const wchar_t* name : {L"\\host.ini", L"\\out.txt", L"\\err.txt"}) DeleteFileW((folder + name).c_str());
    RemoveDirectoryW(folder.c_str());
  }

  // Starts the command and waits for its window; false when none came.
  bool Start() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW((folder + L"\\out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE err = CreateFileW((folder + L"\\err.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring line = L"\"" + ProgramFolder() + L"pexo-host.exe\" --ini \"" + ini + L"\" panel";
    BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(out);
    CloseHandle(err);
    if (!started) return false;
    WaitForInputIdle(process.hProcess, kPatience);
    for (DWORD waited = 0; waited < kPatience; waited += 50) {
      window = FindWindowOfProcess();
      if (window != nullptr) break;
      if (WaitForSingleObject(process.hProcess, 50) != WAIT_TIMEOUT) return false;
    }
    if (window == nullptr) return false;
    panel = FindWindowExW(window, nullptr, L"#32770", nullptr);
    // Every message before this one has been handled: the window is painted.
    DWORD_PTR answer;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, kPatience, &answer);
    return panel != nullptr;
  }

  HWND FindWindowOfProcess() const {
    struct Search {
      DWORD process;
      HWND found;
    } search{process.dwProcessId, nullptr};
    EnumWindows(
        [](HWND candidate, LPARAM data) -> BOOL {
          auto* wanted = reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          GetWindowThreadProcessId(candidate, &owner);
          wchar_t title[64] = {};
          GetWindowTextW(candidate, title, 64);
          if (owner == wanted->process && IsWindowVisible(candidate) && std::wcscmp(title, kTitle) == 0) {
            wanted->found = candidate;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // The exit status once the window is gone, or -1 when it stays.
  int Ended() {
    if (WaitForSingleObject(process.hProcess, kPatience) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
  }

  // A control's rectangle in the panel's client coordinates.
  RECT InPanel(HWND control) const {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, panel, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  // Selects the format list's entry for a major format, as a click does.
  bool ChooseFormat(int32_t majorFormat) {
    HWND list = GetDlgItem(panel, kFormatListId);
    LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      if (static_cast<int32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == majorFormat) {
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        SendMessageW(panel, WM_COMMAND, MAKEWPARAM(kFormatListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        return true;
      }
    }
    return false;
  }

  std::wstring folder, ini;
  PROCESS_INFORMATION process{};
  HWND window = nullptr, panel = nullptr;
};

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // The pixel at (x, y) of the shot, as 0xRRGGBB.
  uint32_t At(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
  }
};

// What the screen shows of the window, frame and title included.
Screenshot Capture(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  Screenshot shot;
  shot.width = rect.right - rect.left;
  shot.height = rect.bottom - rect.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, shot.width, shot.height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const auto* pixels = static_cast<const uint8_t*>(bits);  // B, G, R, unused
  for (size_t i = 0; i < static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height); ++i) {
    shot.rgb.push_back(pixels[i * 4 + 2]);
    shot.rgb.push_back(pixels[i * 4 + 1]);
    shot.rgb.push_back(pixels[i * 4]);
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

TEST_F(PanelWindow, ShowsEveryControlWhereTheTemplatePutsIt) {
  ReferenceDialog reference;
  ASSERT_NE(reference.Get(), nullptr) << "template 155 of sarnic_pexo.dll";
  ASSERT_TRUE(Start()) << FileText(folder + L"\\err.txt");
  EXPECT_TRUE(IsWindowVisible(panel));

  for (const DialogControlResource& control : kConfigPanelControls) {
    SCOPED_TRACE(control.text[0] != '\0' ? control.text : control.className);
    HWND shown = GetDlgItem(panel, control.id);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(IsWindowVisible(shown));
    const RECT actual = InPanel(shown), expected = reference.Pixels(control);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    // A closed drop-down list is as high as its field; the template's
    // height is the open list's.
    if (std::strcmp(control.className, "COMBOBOX") == 0) {
      EXPECT_GT(actual.bottom, actual.top + 8);
      EXPECT_LE(actual.bottom, expected.bottom);
    } else {
      EXPECT_EQ(actual.bottom, expected.bottom);
    }
  }

  // The panel whole inside the window, the buttons below it.
  RECT client, panelRect;
  GetClientRect(window, &client);
  GetWindowRect(panel, &panelRect);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&panelRect), 2);
  EXPECT_GT(panelRect.left, 0);
  EXPECT_GT(panelRect.top, 0);
  EXPECT_LT(panelRect.right, client.right);
  for (int id : {IDOK, IDCANCEL}) {
    HWND button = GetDlgItem(window, id);
    ASSERT_NE(button, nullptr) << id;
    RECT place;
    GetWindowRect(button, &place);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_GT(place.top, panelRect.bottom) << id;
    EXPECT_LT(place.bottom, client.bottom) << id;
    EXPECT_LT(place.right, client.right) << id;
  }

  // The screen shows it: text is drawn (dark pixels) inside each caption's
  // rectangle, and the window is not one colour.
  const Screenshot shot = Capture(window);
  ASSERT_GT(shot.width, 0);
  RECT windowRect;
  GetWindowRect(window, &windowRect);
  std::set<uint32_t> colours;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) colours.insert(shot.At(x, y));
  }
  EXPECT_GT(colours.size(), 4u);
  for (int id : {kFormatCaptionId, kEncodingCaptionId, kByteOrderCaptionId, kQualityCaptionId}) {
    RECT caption;
    GetWindowRect(GetDlgItem(panel, id), &caption);
    int dark = 0;
    for (int y = caption.top; y < caption.bottom; ++y) {
      for (int x = caption.left; x < caption.right; ++x) {
        const uint32_t pixel = shot.At(x - windowRect.left, y - windowRect.top);
        if (((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60) ++dark;
      }
    }
    EXPECT_GT(dark, 5) << "caption " << id << " shows no text";
  }
  const char* named = std::getenv("PEXO_SCREENSHOT");
  const std::string path = named != nullptr && named[0] != '\0' ? named : "panel.png";
  std::ofstream(path, std::ios::binary) << png_file::Encode(shot.width, shot.height, shot.rgb);

  // Closed with its close box: the choice is stored.
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(Ended(), 0) << FileText(folder + L"\\err.txt");
  EXPECT_EQ(GetPrivateProfileIntW(L"libsndfile sink defaults", L"default_size", 0, ini.c_str()), 32u);
}

// How the window is closed decides whether the choice is stored.
TEST_F(PanelWindow, OkAndTheCloseBoxStoreAndCancelDoesNot) {
  struct Case {
    const char* name;
    UINT message;
    int button;  // 0: the message goes to the window
    bool stored;
  } const cases[] = {
      {"OK", BM_CLICK, IDOK, true},
      {"close box", WM_CLOSE, 0, true},
      {"Cancel", BM_CLICK, IDCANCEL, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    DeleteFileW(ini.c_str());
    ASSERT_TRUE(Start()) << FileText(folder + L"\\err.txt");
    ASSERT_TRUE(ChooseFormat(SF_FORMAT_FLAC));
    PostMessageW(item.button != 0 ? GetDlgItem(window, item.button) : window, item.message, 0, 0);
    ASSERT_EQ(Ended(), 0) << FileText(folder + L"\\err.txt");
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    process = PROCESS_INFORMATION{};
    const std::string out = FileText(folder + L"\\out.txt");
    if (item.stored) {
      unsigned char block[32] = {};
      ASSERT_TRUE(GetPrivateProfileStructW(L"libsndfile sink defaults", L"default", block, sizeof block, ini.c_str()));
      int32_t formatWord;
      std::memcpy(&formatWord, block + 4, sizeof formatWord);
      EXPECT_EQ(formatWord & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
      EXPECT_NE(out.find("stored in "), std::string::npos) << out;
      EXPECT_NE(out.find("  format:     FLAC (Free Lossless Audio Codec)"), std::string::npos) << out;
    } else {
      EXPECT_EQ(GetFileAttributesW(ini.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing is written";
      EXPECT_NE(out.find("cancelled; nothing stored"), std::string::npos) << out;
    }
  }
}

}  // namespace
