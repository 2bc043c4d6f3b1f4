#ifndef TESTS_WIN32_BUILTPROGRAM_H
#define TESTS_WIN32_BUILTPROGRAM_H

#include <string>

#ifndef QW_PROGRAM
#error "QW_PROGRAM must name quarterwave.exe"
#endif

// The build's own exe, as CMake names it, with Windows' separators.
inline std::wstring BuiltProgram()
{
    std::wstring path;
    for (const char* c = QW_PROGRAM; *c != '\0'; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

#endif
