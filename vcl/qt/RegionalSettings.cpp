// The user's regional settings, as far as the program reads them.
#include <QLocale>

#include "vcl/qt/QtNative.h"
#include "vcl/rtl/SysUtils.h"

namespace vcl::qt {

void ReadDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    DecimalSeparator = vcl::SeparatorFromLocale(
        std::u16string_view(reinterpret_cast<const char16_t*>(point.utf16()), static_cast<std::size_t>(point.size())));
}

}  // namespace vcl::qt
