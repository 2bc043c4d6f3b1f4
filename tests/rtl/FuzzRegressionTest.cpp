// Inputs the fuzz targets once failed on, kept as ordinary cases.
#include "vcl/rtl/Cp1251.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Cp1251Fuzz: glibc's iconv drops the tag characters U+E0000..U+E007F instead
// of reporting them, so "1" + U+E0041 came out as "1" and read as a number.
TEST(FuzzRegression, EveryCodePointOutsideTheCodePageIsOneQuestionMark)
{
    struct TCase {
        const char* name;
        std::u16string text;
        std::string expected;
    } const cases[] = {
        {"tag letter after a digit", u"1\U000E0041", "1?"},
        {"tag alone", u"\U000E000E", "?"},
        {"cancel tag", u"\U000E007F", "?"},
        {"lone high surrogate, then a tag", u"\xDBDB\U000E000E", "??"},
        {"first code point past the tags", u"\U000E0080", "?"},
        {"emoji flag with tags", u"\U0001F3F4\U000E0067\U000E0062\U000E007F", "????"},
        {"the input found: 32 units, one pair at the end",
         u"\xDB2F\xDBDB\xFFDB\xFFFF\xDB3F\xDBDB\xDBFB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB"
         u"\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDC\xDBDB\x44DB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB\xDBDB"
         u"\xDB40\xDC0E",
         std::string(33, '?')},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(vcl::Utf16ToCp1251(c.text), c.expected) << c.name;
}

}  // namespace
