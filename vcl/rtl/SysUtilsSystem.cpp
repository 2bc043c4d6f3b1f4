// The parts of SysUtils that take the system's Unicode text. Apart from
// SysUtils.cpp, which the number fuzzers compile without the code page.
#include "vcl/rtl/SysUtils.h"

#include "vcl/rtl/Cp1251.h"

#ifdef _WIN32
#include "vcl/rtl/WindowsApi.h"
#else
#include <filesystem>
#include <system_error>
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
#else
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return AnsiString();
    // The file system's bytes are read as UTF-8; a name that is not throws.
    try {
        return Utf16ToCp1251(path.u16string());
    } catch (const std::exception&) {
        return AnsiString();
    }
#endif
}

}  // namespace vcl
