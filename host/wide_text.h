// Windows only: the host's UTF-8 texts as the UTF-16 the wide-character
// calls take and back, and the system's message for an error code.
#pragma once

#include <string>

#include "platform/win32_types.h"

namespace pexo_host {

// A name that is not UTF-8 is taken in the ANSI code page, as the 8-bit
// calls would take it.
std::wstring Widen(const std::string& text);
std::string Narrow(const wchar_t* text, size_t length);
inline std::string Narrow(const std::wstring& text) { return Narrow(text.data(), text.size()); }
// FormatMessage's text for the code, without the trailing period and line
// end ("The system cannot find the file specified").
std::string SystemMessage(DWORD code);

}  // namespace pexo_host
