#include "vcl/rtl/Extended.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using vcl::Compose;
using vcl::Decompose;
using vcl::ReadDecimal;

bool SameParts(const vcl::TExtendedParts& a, const vcl::TExtendedParts& b)
{
    return a.negative == b.negative && a.significand == b.significand && a.exponent == b.exponent;
}

TEST(Extended, ContractExamples)
{
    EXPECT_TRUE(SameParts(Decompose(1), {false, 0x8000000000000000, -63}));
    EXPECT_TRUE(SameParts(Decompose(-0.75), {true, 0xC000000000000000, -64}));
    EXPECT_EQ(Compose(false, 3, -1), 1.5);
    EXPECT_TRUE(SameParts(Decompose(Compose(false, 1, -16445)), {false, 0x8000000000000000, -16508}));
    EXPECT_EQ(Compose(false, 1, -16446), 0);
    EXPECT_EQ(ReadDecimal(false, "15", -1), 1.5);
    const Extended beyond = ReadDecimal(true, "1", 4933);
    EXPECT_TRUE(vcl::IsInf(beyond) && vcl::SignBit(beyond));
    EXPECT_EQ(vcl::ExactDouble(0.75), 0.75);
    EXPECT_EQ(vcl::ExactDouble(Compose(false, 1, -1074)), 0x1p-1074);
    EXPECT_EQ(vcl::ExactDouble(Extended(1) / 3), std::nullopt);
    EXPECT_EQ(vcl::ExactDouble(Compose(false, 1, -1075)), std::nullopt);
    EXPECT_EQ(vcl::ExactDouble(std::numeric_limits<double>::infinity()), std::nullopt);
    // Just past the double's 53 bits, and just past DBL_MAX.
    EXPECT_EQ(vcl::ExactDouble(Compose(false, 0x8000000000000400, -63)), std::nullopt);
    EXPECT_EQ(vcl::ExactDouble(Compose(false, 1, 1024)), std::nullopt);
}

// Compose and Decompose are each other's inverse on every kind of finite
// value, and Compose rounds what does not fit once, to nearest even.
TEST(Extended, PartsRoundTripAndRoundOnce)
{
    const struct {
        std::uint64_t significand;
        int exponent;
    } exact[] = {
        {0xFFFFFFFFFFFFFFFF, 16320},   // the largest value
        {0x8000000000000000, -16445},  // the least normal, 2^-16382
        {0x8000000000000001, -16445},  // the least normal and the least subnormal
        {0xC000000000000000, -16507},  // 3 x 2^-16445: a subnormal of two bits
        {0x8000000000000001, -63},     // 1 + 2^-63
    };
    for (const auto& row : exact) {
        SCOPED_TRACE(testing::Message() << std::hex << row.significand << " p" << std::dec << row.exponent);
        const vcl::TExtendedParts parts = Decompose(Compose(true, row.significand, row.exponent));
        EXPECT_TRUE(parts.negative);
        EXPECT_EQ(parts.significand, row.significand);
        EXPECT_EQ(parts.exponent, row.exponent);
    }
    // Halves of the least subnormal: ties, each to the even neighbour.
    EXPECT_EQ(Compose(false, 3, -16446), Compose(false, 2, -16445));
    EXPECT_EQ(Compose(false, 5, -16446), Compose(false, 2, -16445));
    EXPECT_EQ(Compose(false, 7, -16446), Compose(false, 4, -16445));
    EXPECT_EQ(Compose(false, 0xFFFFFFFFFFFFFFFF, 16321), std::numeric_limits<double>::infinity());
}

}  // namespace
