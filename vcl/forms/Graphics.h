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
