// The user's regional settings, as far as the program reads them.
#include "vcl/win32/Win32Native.h"

#include "vcl/rtl/SysUtils.h"

namespace vcl::win32 {

void ReadDecimalSeparator()
{
    wchar_t buffer[8] = {};
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8);
    // n counts the terminating NUL; a longer separator fails and falls back too.
    DecimalSeparator = vcl::SeparatorFromLocale(
        std::u16string_view(reinterpret_cast<const char16_t*>(buffer), n > 1 ? static_cast<std::size_t>(n - 1) : 0));
}

}  // namespace vcl::win32
