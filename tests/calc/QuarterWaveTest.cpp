#include "calc/QuarterWave.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

struct TCase {
    const char* frequency;  // written for ',' as the separator
    const char* unit;
    const char* expected;  // nullptr: the calculation fails
};

// Written with ','; the '.' run swaps the two characters in input and output,
// so "14.2" (the foreign separator) stays foreign under either setting.
const TCase Cases[] = {
    {"100", "МГц", "0,75"},
    {"7000", "кГц", "10,7142857142857"},
    {"145", "МГц", "0,517241379310345"},
    {"1", "кГц", "75000"},
    {"3", "МГц", "25"},
    {" +3 ", "МГц", "25"},
    {"5e", "МГц", "15"},
    {"-100", "МГц", "-0,75"},
    {"7,5e5", "МГц", "0,0001"},
    {"3e6", "МГц", "2,5E-5"},
    {"1e-12", "кГц", "7,5E16"},
    {"1e-303", "кГц", "7,5E307"},
    // Extended intermediates: plain double arithmetic ends in ...462.
    {"8,2", "МГц", "9,14634146341463"},
    // Where long double is not the x87 format, plain double arithmetic gives
    // ...952 here, and the next row reads as DBL_MAX: in 64 bits the text lands
    // exactly on DBL_MAX's half ulp, and the store takes that tie to 2^1024.
    {"18,5312", "кГц", "4047,22845795199"},
    {"17976931348623158079e286", "кГц", nullptr},
    // Length exactly 2^-22: the tie at the 16th digit rounds away from zero.
    {"314572800", "МГц", "2,38418579101563E-7"},
    {",5", "МГц", "150"},
    {"5,", "МГц", "15"},
    {"1e0000000002", "МГц", "0,75"},
    {"0", "МГц", nullptr},
    {"-0", "кГц", nullptr},
    {",", "МГц", nullptr},       // a lone separator reads as zero
    {"1e-400", "МГц", nullptr},  // rounds to zero as a double
    {"14.2", "МГц", nullptr},
    {"1 000", "кГц", nullptr},
    {"abc", "МГц", nullptr},
    {"", "МГц", nullptr},
    {"   ", "МГц", nullptr},
    {"1e400", "МГц", nullptr},   // frequency beyond double
    {"1e-305", "кГц", nullptr},  // length beyond double
    {"1e5000", "МГц", nullptr},  // the exponent stops at 500
    {"1e4933", "кГц", nullptr},  // beyond the extended range when read
    {"1\t", "МГц", nullptr},
    {"1,5,", "МГц", nullptr},
    {"1e5 x", "МГц", nullptr},
    // Only the two listed texts are units: no hertz, no case folding, no trimming.
    {"100", "Гц", nullptr},
    {"100", "мгц", nullptr},
    {"100", "МГц ", nullptr},
    {"100", "", nullptr},
};

std::string SwapSeparators(std::string s)
{
    for (char& c : s)
        c = c == ',' ? '.' : c == '.' ? ',' : c;
    return s;
}

std::optional<std::string> Calculate(const std::string& frequency, const std::string& unit)
{
    try {
        return CalcQuarterWave(frequency, unit);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

class QuarterWaveTest : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override { DecimalSeparator = GetParam(); }
    void TearDown() override { DecimalSeparator = '.'; }
};

TEST_P(QuarterWaveTest, EdgeCases)
{
    const bool comma = GetParam() == ',';
    for (const TCase& c : Cases) {
        const std::string frequency = comma ? c.frequency : SwapSeparators(c.frequency);
        SCOPED_TRACE("frequency \"" + frequency + "\"");
        const auto result = Calculate(frequency, c.unit);
        if (c.expected == nullptr) {
            EXPECT_FALSE(result.has_value()) << "gave " << *result;
        } else {
            const std::string expected = comma ? c.expected : SwapSeparators(c.expected);
            EXPECT_EQ(result.value_or("<failure>"), expected);
        }
    }
}

TEST_P(QuarterWaveTest, NulInsideTheTextIsNotANumber)
{
    EXPECT_FALSE(Calculate(std::string("100\0", 4), "МГц").has_value());
    EXPECT_FALSE(Calculate(std::string("1\0"
                                       "00",
                                       4),
                           "МГц")
                     .has_value());
}

TEST_P(QuarterWaveTest, FailureIsAnException)
{
    EXPECT_THROW(CalcQuarterWave("0", "МГц"), EZeroDivide);
    EXPECT_THROW(CalcQuarterWave("1e400", "МГц"), EOverflow);
    EXPECT_THROW(CalcQuarterWave("abc", "МГц"), EConvertError);
    EXPECT_THROW(CalcQuarterWave("100", "Hz"), Exception);
}

INSTANTIATE_TEST_SUITE_P(Separators, QuarterWaveTest, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? "Comma" : "Point"; });

}  // namespace
