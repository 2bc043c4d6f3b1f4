#include "vcl/rtl/FloatText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vcl/rtl/SysUtils.h"

namespace {

using vcl::Compose;
using vcl::ScanFloat;

// The x87 format's own ends, as its bits give them.
const Extended ExtendedMax = Compose(false, ~std::uint64_t(0), 16384 - 64);
const Extended LeastSubnormal = Compose(false, 1, -16445);

struct TScanCase {
    const char* text;
    bool accepted;
    const char* intDigits;
    const char* fracDigits;
    int exponent;
    bool negative;
};

TEST(ScanFloat, SplitsAcceptedTextsAndRejectsTheRest)
{
    const TScanCase cases[] = {
        {"12,5", true, "12", "5", 0, false},
        {"  -0012,500e-03  ", true, "0012", "500", -3, true},
        {"+,5", true, "", "5", 0, false},
        {"5,", true, "5", "", 0, false},
        {",", true, "", "", 0, false},
        {"5e", true, "5", "", 0, false},
        {"5E+", true, "5", "", 0, false},
        {"5e-", true, "5", "", 0, false},
        {"1e499", true, "1", "", 499, false},
        {"1e0500", true, "1", "", 500, false},
        {"1e4999", true, "1", "", 4999, false},
        {"1e-0000000000049", true, "1", "", -49, false},
        {"1e500 ", true, "1", "", 500, false},
        {"", false, "", "", 0, false},
        {" ", false, "", "", 0, false},
        {"+", false, "", "", 0, false},
        {"-e5", false, "", "", 0, false},
        {"e5", false, "", "", 0, false},
        {",e5", true, "", "", 5, false},
        {"1e5000", false, "", "", 0, false},  // stops at 500, then '0' is left over
        {"1e50000", false, "", "", 0, false},
        {"1.5", false, "", "", 0, false},
        {"1,5,", false, "", "", 0, false},
        {"1 5", false, "", "", 0, false},
        {"\t1", false, "", "", 0, false},
        {"1\xA0", false, "", "", 0, false},  // no-break space in Windows-1251
        {"--1", false, "", "", 0, false},
        {"1e+-5", false, "", "", 0, false},
        {"1 e5", false, "", "", 0, false},
        {"0x10", false, "", "", 0, false},
        {"inf", false, "", "", 0, false},
        {"nan", false, "", "", 0, false},
    };
    for (const TScanCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto scanned = ScanFloat(c.text, ',');
        ASSERT_EQ(scanned.has_value(), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(scanned->intDigits, c.intDigits);
        EXPECT_EQ(scanned->fracDigits, c.fracDigits);
        EXPECT_EQ(scanned->exponent, c.exponent);
        EXPECT_EQ(scanned->negative, c.negative);
    }
}

TEST(ScanFloat, NulIsAForeignCharacter)
{
    EXPECT_FALSE(ScanFloat(std::string_view("1\0", 2), ','));
    EXPECT_FALSE(ScanFloat(std::string_view("\0"
                                            "1",
                                            2),
                           ','));
}

TEST(ScanFloat, SeparatorIsTheArgument)
{
    EXPECT_TRUE(ScanFloat("1.5", '.'));
    EXPECT_FALSE(ScanFloat("1,5", '.'));
}

TEST(StrToFloat, RoundsToNearestExtended)
{
    // 0.1 lies between two extended values; the nearer one differs from the
    // double. The double is a stored one: where doubles are evaluated at
    // extended precision (i686, GCC 13 on), the literal 0.1 is not one.
    const double tenth = 0.1;
    EXPECT_EQ(StrToFloat("0,1", ','), Compose(false, 0xCCCCCCCCCCCCCCCD, -67));
    EXPECT_NE(StrToFloat("0,1", ','), Extended(tenth));
    // Halfway between 1 and the next extended value: ties go to even, so to 1.
    const Extended aboveOne = Compose(false, 0x8000000000000001, -63);
    EXPECT_EQ(StrToFloat("1,00000000000000000005421010862427522170037264004349708557128906250", ','), 1);
    EXPECT_EQ(StrToFloat("1,00000000000000000005421010862427522170037264004349708557128906251", ','), aboveOne);
    // The same tie, read a digit at a time past the 20th: one rounding, not two.
    EXPECT_EQ(
        StrToFloat("1,0000000000000000000542101086242752217003726400434970855712890625" + std::string(2000, '0'), ','),
        1);
    EXPECT_EQ(
        StrToFloat("1,0000000000000000000542101086242752217003726400434970855712890625" + std::string(2000, '0') + "1",
                   ','),
        aboveOne);
}

TEST(StrToFloat, RangeOfTheExtendedFormat)
{
    EXPECT_EQ(StrToFloat("1,18973149535723176502e4932", ','), ExtendedMax);
    // The largest value plus half an ulp is about 1.189731495357231765053e4932.
    EXPECT_EQ(StrToFloat("1,18973149535723176505e4932", ','), ExtendedMax);
    EXPECT_THROW(StrToFloat("1,18973149535723176506e4932", ','), EOverflow);
    EXPECT_THROW(StrToFloat("-1e4933", ','), EOverflow);
    EXPECT_EQ(StrToFloat("1e-4960", ','), 0);  // underflow is no fault
    // Gradual underflow down to 2^-16445, about 3.645e-4951; below half of it, zero.
    EXPECT_EQ(StrToFloat("4e-4951", ','), LeastSubnormal);
    EXPECT_EQ(StrToFloat("1,8225997659412373012642029668097099081995254078467816718604902435e-4951", ','), 0);
    EXPECT_EQ(StrToFloat("1,8225997659412373012642029668097099081995254078467816718604902436e-4951", ','),
              LeastSubnormal);
}

TEST(StrToFloat, ContractExamples)
{
    EXPECT_EQ(StrToFloat(" -1,5e3 ", ','), -1500);
    EXPECT_EQ(StrToFloat(",", ','), 0);
    EXPECT_EQ(StrToFloat("5e", ','), 5);
    for (const char* bad : {"1.5", "1 000", "1e5000", ""})
        EXPECT_THROW(StrToFloat(bad, ','), EConvertError) << bad;
    EXPECT_THROW(StrToFloat("1e4933", ','), EOverflow);
}

TEST(StrToFloat, OneArgumentFormFollowsDecimalSeparator)
{
    DecimalSeparator = ',';
    EXPECT_EQ(StrToFloat("2,5"), 2.5);
    EXPECT_THROW(StrToFloat("2.5"), EConvertError);
    DecimalSeparator = '.';
    EXPECT_EQ(StrToFloat("2.5"), 2.5);
}

struct TWriteCase {
    Extended value;
    const char* expected;
};

TEST(FloatToStr, GeneralFormatWithFifteenDigits)
{
    const TWriteCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.75, "0,75"},
        {-0.75, "-0,75"},
        {75000.0, "75000"},
        {25.0, "25"},
        {0.0001, "0,0001"},
        {std::nextafter(0.0001, 0.0), "0,0001"},  // rounds up into fixed notation
        {0.0000999999999999, "9,99999999999E-5"},
        {2.5e-5, "2,5E-5"},
        {7.5e16, "7,5E16"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.5, "1E15"},  // the carry moves it to scientific
        {123456789012345678.0, "1,23456789012346E17"},
        {Extended(1) / 3, "0,333333333333333"},
        {Extended(2) / 3, "0,666666666666667"},
        {100.0, "100"},
        {1e-300, "1E-300"},
        {7.5e307, "7,5E307"},
        {std::ldexp(1.0, -22), "2,38418579101563E-7"},  // exact tie, away from zero
        {-std::ldexp(1.0, -22), "-2,38418579101563E-7"},
        {0.125, "0,125"},
        {Compose(false, 0xC24E60B5B7F1528C, -1136), "1,5E-323"},  // the extended nearest 1.5e-323
        // A double subnormal, 3 x 2^-1074, made exactly: on the x87 a literal
        // 1.5e-323 may keep the extended format's precision.
        {std::ldexp(3.0, -1074), "1,48219693752374E-323"},
        // The format's ends, every digit of them expanded.
        {ExtendedMax, "1,18973149535723E4932"},
        {LeastSubnormal, "3,64519953188247E-4951"},
    };
    for (const TWriteCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FloatToStr(c.value, ','), c.expected);
    }
}

TEST(FloatToStr, ExactTiesRoundAwayOthersToNearest)
{
    // 1.0000000000000005 is not a double: the nearest double is just below the
    // tie, so it must round down. 2^-22's expansion is exactly 16 digits.
    EXPECT_EQ(FloatToStr(1.0000000000000005, ','), "1");
    // Exact in the extended format, not in double: the tie goes up even
    // where the kept digit is even, and a carry can add a digit.
    EXPECT_EQ(FloatToStr(Extended(9999999999999985), ','), "9,99999999999999E15");
    EXPECT_EQ(FloatToStr(Extended(9999999999999995), ','), "1E16");
    EXPECT_EQ(FloatToStr(Compose(false, 2000000000000005, -1), ','), "1E15");
    EXPECT_EQ(FloatToStr(Compose(false, 200000000000005, -1), ','), "100000000000003");
    // Just off a tie: nearest, whichever way.
    EXPECT_EQ(FloatToStr(Compose(false, (std::uint64_t(200000000000005) << 16) - 1, -17), ','), "100000000000002");
}

TEST(FloatToStr, ContractExamples)
{
    EXPECT_EQ(FloatToStr(0.75, ','), "0,75");
    EXPECT_EQ(FloatToStr(2.5e-5, ','), "2,5E-5");
    EXPECT_EQ(FloatToStr(7.5e16, ','), "7,5E16");
    EXPECT_EQ(FloatToStr(75000.0, ','), "75000");
}

TEST(FloatToStr, NoGroupSeparatorsAndTheSeparatorIsTheArgument)
{
    EXPECT_EQ(FloatToStr(123456789012345.0, '.'), "123456789012345");
    EXPECT_EQ(FloatToStr(1234.5, '.'), "1234.5");
    DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(1234.5), "1234,5");
    DecimalSeparator = '.';
}

}  // namespace

namespace {

// Rounds glibc's exact expansion (printf prints every digit of a double
// exactly when asked for enough of them) to 15 digits, ties away from zero.
vcl::TDecimalDigits ReferenceDigits(double value)
{
    char buffer[1100];
    std::string digits;
    const char* p = buffer;
    // 41 digits settle all but values within 1e-25 of a tie; those get all 800.
    for (const int precision : {40, 800}) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, std::fabs(value));
        digits.clear();
        for (p = buffer; *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                digits += *p;
        const std::string rest = digits.substr(16);
        if (!((digits[15] == '5' && rest.find_first_not_of('0') == std::string::npos) ||
              (digits[15] == '4' && rest.find_first_not_of('9') == std::string::npos)))
            break;
    }
    int exponent = std::atoi(p + 1) + 1;
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
        int i = 14;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i)
            digits[static_cast<std::size_t>(i)] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    return {value < 0, digits, exponent};
}

TEST(RoundToDigits, AgreesWithTheExactExpansionOnManyDoubles)
{
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&] {  // xorshift64*: the same sequence everywhere
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1DULL;
    };
    std::vector<double> values;
    for (int i = 0; i < 100000; ++i) {
        double d;
        const std::uint64_t bits = next();
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d) && d != 0)
            values.push_back(d);
    }
    // Doubles around 16-digit decimals that end in 5: where the tie decides.
    // strtod rounds each once, so every platform draws the same doubles.
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t d16 = (1000000000000000 + next() % 9000000000000000) * 10 + 5;
        const int exponent = static_cast<int>(next() % 40) - 30;
        const std::string decimal = std::to_string(d16) + "e" + std::to_string(exponent - 16);
        const double tie = std::strtod(decimal.c_str(), nullptr);
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e300));
    }
    int mismatches = 0;
    for (const double d : values) {
        const vcl::TDecimalDigits expected = ReferenceDigits(d);
        const vcl::TDecimalDigits actual = vcl::RoundToDigits(d, 15);
        if (actual.digits != expected.digits || actual.exponent != expected.exponent ||
            actual.negative != expected.negative) {
            if (++mismatches <= 10)
                ADD_FAILURE() << std::hexfloat << d << ": got " << actual.digits << " E" << actual.exponent
                              << ", expected " << expected.digits << " E" << expected.exponent;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
