#ifndef TESTS_WIN32_PRINTLINE_H
#define TESTS_WIN32_PRINTLINE_H

// One line of UTF-8 on standard output, whatever the console's code page:
// the shell scripts that run these tools under Wine read UTF-8.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

inline void PrintLine(const std::wstring& line)
{
    const std::wstring text = line + L"\n";
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size() - 1), &written, nullptr);
}

#endif
