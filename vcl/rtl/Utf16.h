#ifndef VCL_RTL_UTF16_H
#define VCL_RTL_UTF16_H

#include <optional>
#include <string>
#include <string_view>

// The halves of a character beyond the BMP, which UTF-16 writes as a pair
// of code units: u'\xD83D' is a high half, u'\xDE00' a low one, u'к' neither.
namespace vcl {

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t c) { return IsHighSurrogate(c) || IsLowSurrogate(c); }

// Strict UTF-8, as the file system's names are read: "к" (D0 BA) -> u"к",
// F0 9F 98 80 -> u"\U0001F600" (a pair); nothing for a byte out of place, an
// overlong or cut-short sequence, a surrogate or a code point past U+10FFFF.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

}  // namespace vcl

#endif
