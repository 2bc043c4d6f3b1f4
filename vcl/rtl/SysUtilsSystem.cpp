// The parts of SysUtils that take the system's Unicode text. Apart from
// SysUtils.cpp, which the number fuzzers compile without the code page.
#include "vcl/rtl/SysUtils.h"

#include "vcl/rtl/Cp1251.h"

namespace vcl {

char SeparatorFromLocale(std::u16string_view decimalPoint)
{
    const AnsiString narrow = Utf16ToCp1251(decimalPoint);
    // '?' is what a character outside Windows-1251 turns into.
    if (narrow.size() != 1 || (narrow[0] == '?' && decimalPoint != u"?") || narrow[0] == '\0')
        return '.';
    return narrow[0];
}

}  // namespace vcl
