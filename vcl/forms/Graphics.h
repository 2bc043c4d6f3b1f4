#ifndef VCL_FORMS_GRAPHICS_H
#define VCL_FORMS_GRAPHICS_H

#include <cstdint>
#include <set>

#include "vcl/rtl/System.h"

// An RGB value 0x00BBGGRR, or a system colour: the high byte 0x80 and the
// index of the system colour in the low byte.
using TColor = std::int32_t;

constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);

namespace vcl {

// What a colour names, for a backend to map to its own: one of the system's
// colours by its index, or an RGB value.
struct TColorParts {
    bool system = false;
    int systemIndex = 0;  // when system: COLOR_BTNFACE is 15, COLOR_WINDOW 5
    std::uint8_t r = 0, g = 0, b = 0;

    bool operator==(const TColorParts&) const = default;
};

// clBtnFace -> system colour 15, clWindowText -> system colour 8;
// 0x00FF8000 -> r 0x00, g 0x80, b 0xFF. Only the low byte indexes a system
// colour, and an RGB value keeps its low three bytes.
constexpr TColorParts DecodeColor(TColor color)
{
    const auto value = static_cast<std::uint32_t>(color);
    if ((value & 0xFF000000u) == 0x80000000u)
        return {true, static_cast<int>(value & 0xFF), 0, 0, 0};
    return {false, 0, static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

}  // namespace vcl

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset RUSSIAN_CHARSET = 204;

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::set<TFontStyle>;

// A plain description; the control it belongs to applies it when it changes.
struct TFontData {
    AnsiString Name = "MS Sans Serif";
    int Height = -11;  // negative: the character height in pixels
    TFontCharset Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    TFontStyles Style;

    bool operator==(const TFontData&) const = default;
};

#endif
