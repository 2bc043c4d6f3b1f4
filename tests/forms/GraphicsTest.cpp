/*
 * Runs vcl::DecodeColor over a table of colour values and compares each field of the result, for
 * both forms a value can take: a system colour index, or red, green and blue channels.
 */
#include "vcl/forms/Graphics.h"

#include <iterator>

#include <gtest/gtest.h>

namespace {

TEST(DecodeColor, SystemIndexOrRgb)
{
    const struct {
        TColor color;
        // Red is the low byte: 0x00FF8000 splits into r 0x00, g 0x80, b 0xFF.
        vcl::TColorParts expected;
    } rows[] = {
        // The worked examples of Graphics.h.
        {clBtnFace, {true, 15, 0, 0, 0}},
        {clWindowText, {true, 8, 0, 0, 0}},
        {0x00FF8000, {false, 0, 0x00, 0x80, 0xFF}},
        {clWindow, {true, 5, 0, 0, 0}},
        {static_cast<TColor>(0x80000000), {true, 0, 0, 0, 0}},
        {static_cast<TColor>(0x8000010F), {true, 15, 0, 0, 0}},  // only the low byte indexes
        {0x7F123456, {false, 0, 0x56, 0x34, 0x12}},              // no system colour without 0x80
        {static_cast<TColor>(0xFF000001), {false, 0, 0x01, 0x00, 0x00}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const vcl::TColorParts parts = vcl::DecodeColor(rows[i].color);
        EXPECT_EQ(parts.system, rows[i].expected.system);
        EXPECT_EQ(parts.systemIndex, rows[i].expected.systemIndex);
        // Unary plus promotes the channels to int, so a byte-sized one prints as a number on
        // failure.
        EXPECT_EQ(+parts.r, +rows[i].expected.r);
        EXPECT_EQ(+parts.g, +rows[i].expected.g);
        EXPECT_EQ(+parts.b, +rows[i].expected.b);
    }
}

}  // namespace
