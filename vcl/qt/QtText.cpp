/*
 * Converts between the program's Windows-1251 byte strings and Qt's UTF-16 strings; lengths are
 * passed along explicitly, so an embedded NUL cuts nothing off.
 */
#include "vcl/rtl/Cp1251.h"
#include "vcl/qt/QtNative.h"

namespace vcl::qt {

QString ToQString(const AnsiString& text)
{
    const std::u16string wide = Cp1251ToUtf16(text);
    return QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size()));
}

AnsiString FromQString(const QString& text)
{
    return Utf16ToCp1251(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

}  // namespace vcl::qt
