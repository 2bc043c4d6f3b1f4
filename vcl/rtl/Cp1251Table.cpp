// Windows-1251 from the layer's own table, where the C library's converter
// cannot be relied on: emscripten's musl turns a character outside the code
// page into '*', not the '?' the program shows on every other platform.
#include "vcl/rtl/Cp1251.h"

#include <algorithm>
#include <array>
#include <utility>

#include "vcl/rtl/Cp1251Table.h"
#include "vcl/rtl/Utf16.h"

namespace vcl {

namespace {

constexpr char16_t NoCharacter = u'\uFFFD';

// The upper half by character, for the search of the way back.
using TReverse = std::array<std::pair<char16_t, unsigned char>, 127>;
constexpr TReverse MakeReverse()
{
    TReverse reverse{};
    std::size_t n = 0;
    for (int i = 0; i < 128; ++i) {
        if (Cp1251Upper[i] == NoCharacter)
            continue;
        // Insertion in order: libc++ 14's std::sort is not constexpr.
        std::size_t at = n++;
        for (; at > 0 && reverse[at - 1].first > Cp1251Upper[i]; --at)
            reverse[at] = reverse[at - 1];
        reverse[at] = {Cp1251Upper[i], static_cast<unsigned char>(0x80 + i)};
    }
    return reverse;
}
constexpr TReverse Reverse = MakeReverse();

char ToByte(char16_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    const auto at = std::lower_bound(Reverse.begin(), Reverse.end(), std::pair<char16_t, unsigned char>(c, 0));
    return at != Reverse.end() && at->first == c ? static_cast<char>(at->second) : '?';
}

}  // namespace

AnsiString Utf16ToCp1251(std::u16string_view text)
{
    AnsiString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A pair is one character outside the code page; a lone half is one too.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            out += '?';
            ++i;
            continue;
        }
        out += ToByte(text[i]);
    }
    return out;
}

std::u16string Cp1251ToUtf16(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        out[i] = b < 0x80 ? char16_t(b) : Cp1251Upper[b - 0x80];
    }
    return out;
}

}  // namespace vcl
