// The input is read twice: as Windows-1251 bytes and as UTF-16LE code units.
// Both directions are checked against a code page table of our own.
#include "vcl/rtl/Cp1251.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order; 0x98 has no character.
constexpr char16_t High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t ToUnicode(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b >= 0xC0)
        return static_cast<char16_t>(0x0410 + (b - 0xC0));
    return High[b - 0x80];
}

// The byte for a code point, or '?' when the code page has none.
char FromUnicode(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<char>(0xC0 + (cp - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (High[i] == cp && i != 0x18)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Bytes to UTF-16: one unit per byte, and back to the same bytes.
    const std::u16string wide = vcl::Cp1251ToUtf16(bytes);
    Require(wide.size() == bytes.size());
    std::string expectedBack = bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        Require(wide[i] == ToUnicode(data[i]));
        if (data[i] == 0x98)
            expectedBack[i] = '?';
    }
    Require(vcl::Utf16ToCp1251(wide) == expectedBack);

    // UTF-16 to bytes: one byte per code point, a lone surrogate being one.
    std::u16string units(size / 2, u'\0');
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    std::string expected;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            ++i;  // every supplementary character is outside the code page
            expected += '?';
            continue;
        }
        expected += (u >= 0xD800 && u <= 0xDFFF) ? '?' : FromUnicode(u);
    }
    Require(vcl::Utf16ToCp1251(units) == expected);
    return 0;
}
