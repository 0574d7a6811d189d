/*
 * Converts between UTF-8 and UTF-16 in two passes: a first call with no buffer measures the
 * output, a second converts into a string of exactly that size. It also reads a window's text and
 * puts UTF-8 text on the clipboard as CF_UNICODETEXT with CRLF line ends.
 */
#include "text.h"

#include <cstring>

namespace pelmora::win32 {

std::wstring widen(std::string_view utf8) {
    // An empty view returns at once, so the conversion calls are never made with a length of zero.
    if (utf8.empty())
        return {};
    // With a null buffer the call returns the count of UTF-16 units needed; the length is passed
    // explicitly, so no terminator is counted or written.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

std::wstring windowText(HWND window) {
    // The extra unit is room for the terminator GetWindowTextW writes; the resize then trims to
    // the count it reports copied, so the result has no trailing null.
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

bool copyText(HWND owner, std::string_view utf8) {
    std::wstring text;
    for (wchar_t c : widen(utf8)) {
        // A bare "\n" gets a "\r" before it and a "\n" already after "\r" is left alone, so "a\nb"
        // becomes "a\r\nb" while "a\r\nb" stays as it is.
        if (c == L'\n' && (text.empty() || text.back() != L'\r'))
            text += L'\r';
        text += c;
    }
    // The extra unit copies c_str()'s terminating null, which CF_UNICODETEXT text must end with.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!data)
        return false;
    std::memcpy(GlobalLock(data), text.c_str(), bytes);
    GlobalUnlock(data);
    if (!OpenClipboard(owner)) {
        GlobalFree(data);
        return false;
    }
    EmptyClipboard();
    const bool copied = SetClipboardData(CF_UNICODETEXT, data);
    if (!copied)
        GlobalFree(data); // else the clipboard owns it
    CloseClipboard();
    return copied;
}

} // namespace pelmora::win32
