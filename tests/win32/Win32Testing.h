#ifndef TESTS_WIN32_FORMSUITE_H
#define TESTS_WIN32_FORMSUITE_H

// For the suites that hold the real TForm1 in their own process; those
// with no main of their own take FormSuiteMain.cpp's.
#include "vcl/win32/Win32Native.h"

#include <string>

namespace form_suite {

inline std::wstring Text(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// UTF-8, for failure messages.
inline std::string Narrow(const std::wstring& text)
{
    std::string utf8(text.size() * 3 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return utf8;
}

// What is queued, through the program's own loop.
inline void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        vcl::win32::Dispatch(msg);
}

}  // namespace form_suite

#endif
