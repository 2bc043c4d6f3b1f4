#include <cstdlib>
#include <string>

#include "vcl/rtl/Cp1251.h"
#include "vcl/web/WebNative.h"

namespace vcl::web {

void SetElementText(const TControl& control, const AnsiString& text)
{
    const std::u16string wide = Cp1251ToUtf16(text);
    qw_dom_set_text(IdOf(control), wide.data(), wide.size());
}

AnsiString ElementText(const TControl& control)
{
    int length = 0;
    char16_t* wide = qw_dom_text(IdOf(control), &length);
    AnsiString text = Utf16ToCp1251(std::u16string_view(wide, static_cast<std::size_t>(length)));
    std::free(wide);
    return text;
}

}  // namespace vcl::web
