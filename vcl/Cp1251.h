#ifndef VCL_CP1251_H
#define VCL_CP1251_H

#include <string>
#include <string_view>

#include "vcl/SysUtils.h"

// The system's converter itself failed: not a character outside the code
// page, which becomes '?', but a converter that cannot be opened or run.
class ECodePageError : public Exception {
    using Exception::Exception;
};

// Conversions at the boundary with the Unicode toolkit.
namespace vcl {

// A character Windows-1251 cannot hold becomes '?': u"кГц" -> "\xEA\xC3\xF6",
// u"\u20AC5" -> "\x88" "5", u"\U0001F600" -> "?".
AnsiString Utf16ToCp1251(std::u16string_view text);

// The one byte with no character in Windows-1251 (0x98) becomes U+FFFD.
std::u16string Cp1251ToUtf16(std::string_view text);

}  // namespace vcl

#endif
