// UTF-8 and UTF-16 through MultiByteToWideChar, and FormatMessageW.
#include "host/wide_text.h"

namespace pexo_host {

// Measures first with no buffer, then converts into a string of exactly that many units; text that
// fails in both code pages comes back empty.
std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  UINT page = CP_UTF8;
  // MB_ERR_INVALID_CHARS makes invalid UTF-8 fail instead of becoming replacement characters, and
  // that failure is what sends the text to the ANSI code page.
  int units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (units <= 0) {
    page = CP_ACP;
    units = MultiByteToWideChar(page, 0, text.data(), size, nullptr, 0);
    if (units <= 0) return std::wstring();
  }
  std::wstring wide(static_cast<size_t>(units), L'\0');
  // Uses the same page and flags as the measuring call, so the count fits.
  MultiByteToWideChar(page, page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, text.data(), size, &wide[0], units);
  return wide;
}

// Takes an explicit length, so the text need not end in a null; a failed conversion gives an empty
// string.
std::string Narrow(const wchar_t* text, size_t length) {
  if (length == 0) return std::string();
  const int size = static_cast<int>(length);
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string narrow(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, size, &narrow[0], bytes, nullptr, nullptr);
  return narrow;
}

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text, hence the pointer's address
  // passed here and the LocalFree below.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Narrow(text, length) : std::string();
  if (text != nullptr) LocalFree(text);
  // Strips any trailing mix of line ends, spaces and periods.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  // A code the system has no text for comes back as "error " and the code in decimal.
  return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace pexo_host
