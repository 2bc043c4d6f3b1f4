#include "vcl/rtl/SysUtils.h"

#include <iterator>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;

// Both backends read their locale's point in UTF-16 and leave the rule to this.
TEST(SeparatorFromLocale, OneWindows1251CharacterOrThePoint)
{
    const struct {
        std::u16string_view point;
        char expected;
    } rows[] = {
        {u",", ','},
        {u".", '.'},
        {u"\u066B", '.'},  // Arabic decimal separator: outside Windows-1251
        {u"", '.'},
        {u",,", '.'},
        {u"\U0001D7D8", '.'},  // a surrogate pair
        {u"?", '?'},           // the character itself, not a failed conversion
        {u"\0"sv, '.'},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(vcl::SeparatorFromLocale(rows[i].point), rows[i].expected);
    }
}

}  // namespace
