#include "tests/reference/CaseFile.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using differential::StoredCase;

TEST(CaseFile, CommentExample)
{
    EXPECT_EQ(differential::FormatLine({',', "plain", "\xCC\xC3\xF6", "145", "0,517241379310345"}),
              ",\tplain\t\\xCC\\xC3\\xF6\t145\t0,517241379310345");
}

// The generated texts hold every byte the reader must judge; each comes back.
TEST(CaseFile, EveryByteComesBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const StoredCase rows[] = {
        {',', "all bytes", all, all, all},
        {'.', "a failure", "\xEA\xC3\xF6", "1e5000", std::nullopt},
        {',', "an answer that reads as the mark of a failure", "", "", "\\none"},
        {'.', "empty texts", "", "", ""},
        {',', "a dash", "", "-", "-"},
        {'.', "backslashes", "\\x41", "\\", "\\\\"},
    };
    for (const StoredCase& row : rows) {
        SCOPED_TRACE(row.category);
        const std::string line = differential::FormatLine(row);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const std::optional<StoredCase> back = differential::ParseLine(line);
        ASSERT_TRUE(back.has_value()) << line;
        EXPECT_EQ(back->sep, row.sep);
        EXPECT_EQ(back->category, row.category);
        EXPECT_EQ(back->unit, row.unit);
        EXPECT_EQ(back->text, row.text);
        EXPECT_EQ(back->answer, row.answer);
    }
}

TEST(CaseFile, RefusesWhatIsNotALine)
{
    const char* const lines[] = {
        "",
        "end\t3",
        ",\tplain\tunit\t145",              // four fields
        ",\tplain\tunit\t145\t0,5\textra",  // six
        ";\tplain\tunit\t145\t0,5",         // no separator of ours
        ",,\tplain\tunit\t145\t0,5",        // two
        ",\tplain\t\\xC\t145\t0,5",         // an escape cut short
        ",\tplain\t\\xcc\t145\t0,5",        // lower-case hex is never written
        ",\tplain\t\\y41\t145\t0,5",        // no such escape
        ",\tplain\tunit\t14\0015\t0,5",     // a raw control byte (\001, then 5)
        ",\tplain\tunit\t145\t0,5\xC3",     // a raw high byte
    };
    for (const char* line : lines)
        EXPECT_FALSE(differential::ParseLine(line).has_value()) << differential::Encode(line);
}

}  // namespace
