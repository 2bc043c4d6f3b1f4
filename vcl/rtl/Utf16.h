#ifndef VCL_RTL_UTF16_H
#define VCL_RTL_UTF16_H

// The halves of a character beyond the BMP, which UTF-16 writes as a pair
// of code units: u'\xD83D' is a high half, u'\xDE00' a low one, u'к' neither.
namespace vcl {

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t c) { return IsHighSurrogate(c) || IsLowSurrogate(c); }

}  // namespace vcl

#endif
