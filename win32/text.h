// UTF-8 (the score sheet's texts) to and from UTF-16 (Windows' wide strings).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace pelmora::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
std::wstring windowText(HWND window);
// The sheet's text on the clipboard as Windows' plain text (lines end in "\r\n"); false
// when the clipboard could not be had.
bool copyText(HWND owner, std::string_view utf8);

} // namespace pelmora::win32
