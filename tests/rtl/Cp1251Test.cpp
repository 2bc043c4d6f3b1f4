#include "vcl/rtl/Cp1251.h"

#include <gtest/gtest.h>

#include "vcl/rtl/Cp1251Table.h"

namespace {

using vcl::Cp1251ToUtf16;
using vcl::Utf16ToCp1251;

TEST(Cp1251, ProgramTextsAreWindows1251Bytes)
{
    // The literals of this file are compiled to Windows-1251.
    EXPECT_EQ(AnsiString("кГц"), "\xEA\xC3\xF6");
    EXPECT_EQ(Utf16ToCp1251(u"кГц"), "кГц");
    EXPECT_EQ(Utf16ToCp1251(u"Проверте правильность данных"), "Проверте правильность данных");
    EXPECT_EQ(Cp1251ToUtf16("МГц"), u"МГц");
    EXPECT_EQ(Cp1251ToUtf16("Внимание!!!"), u"Внимание!!!");
}

TEST(Cp1251, EveryByteButOneRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue;
        const AnsiString one(1, static_cast<char>(b));
        const std::u16string wide = Cp1251ToUtf16(one);
        ASSERT_EQ(wide.size(), 1u) << b;
        EXPECT_EQ(Utf16ToCp1251(wide), one) << b;
    }
    EXPECT_EQ(Cp1251ToUtf16("\x98"), u"\uFFFD");
    EXPECT_EQ(Cp1251ToUtf16("\x88\xB9"), u"\u20AC\u2116");
}

#ifndef __EMSCRIPTEN__
// The table a wasm build converts with, against the system's converter.
TEST(Cp1251, OwnTableAgreesWithTheSystemsConverter)
{
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(Cp1251ToUtf16(AnsiString(1, static_cast<char>(0x80 + i))), std::u16string(1, vcl::Cp1251Upper[i]))
            << "byte " << 0x80 + i;
}
#endif

TEST(Cp1251, CharactersOutsideBecomeOneQuestionMarkEach)
{
    struct TCase {
        std::u16string in;
        AnsiString out;
    } const cases[] = {
        {u"\u20AC5", "\x88"
                     "5"},
        {u"a\U0001F600b", "a?b"},
        {u"\U00010000\U0010FFFFx", "??x"},  // the first and the last pair
        {u"\u05D0\u200F1", "??1"},
        {std::u16string{char16_t(0xD800), u'x'}, "?x"},  // lone high surrogate
        {std::u16string{u'x', char16_t(0xDC00)}, "x?"},  // lone low surrogate
        {std::u16string{char16_t(0xD800)}, "?"},         // at the very end
        {std::u16string(u"1\0"
                        "2",
                        3),
         std::string("1\0"
                     "2",
                     3)},
        {u"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Utf16ToCp1251(c.in), c.out);
}

TEST(Cp1251, LargeTextsConvertWhole)
{
    const std::u16string big(1 << 20, u'7');
    EXPECT_EQ(Utf16ToCp1251(big), AnsiString(1 << 20, '7'));
    EXPECT_EQ(Cp1251ToUtf16(AnsiString(1 << 20, '\xC3')), std::u16string(1 << 20, u'Г'));
}

}  // namespace
