// The parts of SysUtils that take the system's Unicode text. Apart from
// SysUtils.cpp, which the number fuzzers compile without the code page.
#include "vcl/rtl/SysUtils.h"

#include "vcl/rtl/Cp1251.h"

#ifdef _WIN32
#include "vcl/rtl/WindowsApi.h"
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <string>
#else
#include <unistd.h>

#include <optional>
#include <string>

#include "vcl/rtl/Utf16.h"
#endif

#ifdef __EMSCRIPTEN__
// Writes the running file's name as UTF-16 into buffer when it fits in size
// units; returns its length in units. JavaScript, which clang-format would
// take for C++.
// clang-format off
EM_JS(int, RunningFile, (char16_t* buffer, int size), {
    var path = "";
    if (typeof process === "object" && process.argv && process.argv.length > 1)
        path = require("fs").realpathSync(process.argv[1]);
    else if (typeof location === "object")
        path = location.href.split(/[?#]/)[0];
    if (path.length <= size)
        for (var i = 0; i < path.length; ++i)
            HEAPU16[(buffer >> 1) + i] = path.charCodeAt(i);
    return path.length;
});
// clang-format on
#endif

namespace vcl {

char SeparatorFromLocale(std::u16string_view decimalPoint)
{
    const AnsiString narrow = Utf16ToCp1251(decimalPoint);
    // '?' is what a character outside Windows-1251 turns into.
    if (narrow.size() != 1 || (narrow[0] == '?' && decimalPoint != u"?") || narrow[0] == '\0')
        return '.';
    return narrow[0];
}

AnsiString ExecutablePath()
{
#ifdef _WIN32
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 is the system's wide text");
    // A path longer than the buffer comes back cut short, filling it.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return AnsiString();
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()));
#elif defined(__EMSCRIPTEN__)
    // No /proc here: under node the script node runs, in a browser the page.
    std::u16string path(256, u'\0');
    for (;;) {
        const int n = RunningFile(path.data(), static_cast<int>(path.size()));
        if (n <= static_cast<int>(path.size())) {
            path.resize(static_cast<std::size_t>(n));
            return Utf16ToCp1251(path);
        }
        path.resize(static_cast<std::size_t>(n));
    }
#else
    // readlink(2), not std::filesystem: the C++ library's file system and
    // conversion code would be paged in at each start for this one call.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return AnsiString();
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            break;
        }
        path.resize(path.size() * 2);
    }
    // The file system's bytes are read as UTF-8; a name that is not, none.
    const std::optional<std::u16string> wide = Utf8ToUtf16(path);
    return wide ? Utf16ToCp1251(*wide) : AnsiString();
#endif
}

}  // namespace vcl
