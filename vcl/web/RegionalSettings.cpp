// The browser's language, as far as the program reads it.
#include "vcl/rtl/SysUtils.h"
#include "vcl/web/WebNative.h"

namespace vcl::web {

void ReadDecimalSeparator()
{
    const char16_t point = static_cast<char16_t>(qw_dom_decimal_separator());
    DecimalSeparator = vcl::SeparatorFromLocale(point != 0 ? std::u16string_view(&point, 1) : std::u16string_view());
}

}  // namespace vcl::web
