#include "vcl/rtl/FloatFaults.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "vcl/rtl/SysUtils.h"

namespace {

using vcl::Compose;
using vcl::FaultDivide;
using vcl::FaultMultiply;
using vcl::StoreDouble;

const Extended Inf = std::numeric_limits<double>::infinity();
const Extended NaN = std::numeric_limits<double>::quiet_NaN();
// The extended format's ends, from their bits: no long double literal is
// the x87's own where long double is another format.
const Extended Max = Compose(false, ~std::uint64_t(0), 16384 - 64);
const Extended LeastSubnormal = Compose(false, 1, -16445);

TEST(FloatFaults, ContractExamples)
{
    EXPECT_THROW(FaultDivide(1, 0), EZeroDivide);
    EXPECT_THROW(FaultDivide(0, 0), EInvalidOp);
    EXPECT_GT(FaultDivide(3e8, Compose(false, 1, -16000)), 0);
    EXPECT_THROW(StoreDouble(Extended(1e308) * 10), EOverflow);
    const double tiny = StoreDouble(Compose(false, 1, -1064));
    EXPECT_GT(tiny, 0);
    EXPECT_LT(tiny, std::numeric_limits<double>::min());
}

TEST(FloatFaults, OnlyTheUnmaskedConditionsFail)
{
    // Overflow of the extended range itself, and of the double a value is stored in.
    EXPECT_THROW(FaultMultiply(Max, 2), EOverflow);
    EXPECT_THROW(FaultDivide(Max, 0.5), EOverflow);
    EXPECT_THROW(StoreDouble(Max), EOverflow);
    EXPECT_THROW(FaultDivide(-1, 0), EZeroDivide);
    EXPECT_THROW(FaultDivide(-1, -Extended(0)), EZeroDivide);
    EXPECT_THROW(FaultMultiply(Inf, 0), EInvalidOp);
    EXPECT_THROW(FaultDivide(Inf, Inf), EInvalidOp);
    EXPECT_THROW(FaultDivide(NaN, 0), EInvalidOp);
    EXPECT_THROW(FaultMultiply(NaN, 1), EInvalidOp);
    EXPECT_THROW(StoreDouble(NaN), EInvalidOp);
    // Underflow and inexact results round quietly.
    EXPECT_EQ(FaultMultiply(LeastSubnormal, 0.5), 0);
    EXPECT_EQ(StoreDouble(Compose(false, 1, -1400)), 0);
    EXPECT_EQ(FaultDivide(1, 3), Compose(false, 0xAAAAAAAAAAAAAAAB, -65));
    // An infinite operand is no new overflow.
    EXPECT_EQ(FaultMultiply(Inf, 2), Inf);
    EXPECT_EQ(StoreDouble(-Inf), -std::numeric_limits<double>::infinity());
}

// Where each result must land, as the x87 rounds: ties to even in 64 bits,
// gradual underflow bit by bit, and the store to double rounded once.
TEST(FloatFaults, RoundingOfTheExtendedFormat)
{
    const Extended one = 1;
    const Extended aboveOne = Compose(false, 0x8000000000000001, -63);
    // (2^32 + 1)^2 = 2^64 + 2^33 + 1 needs 65 bits: the 1 is a tie, to even.
    const Extended p = 4294967297.0;
    EXPECT_EQ(FaultMultiply(p, p), Compose(false, 0x8000000100000000, 1));
    // (1 + 2^-63)(1 + 2^-63) = 1 + 2^-62 + 2^-126: just above the even value.
    EXPECT_EQ(FaultMultiply(aboveOne, aboveOne), Compose(false, 0x8000000000000002, -63));
    EXPECT_EQ(FaultDivide(one, aboveOne), Compose(false, 0xFFFFFFFFFFFFFFFE, -64));
    // Products below the normal range keep the bits that still fit.
    const Extended minNormal = Compose(false, 1, -16382);
    EXPECT_EQ(FaultMultiply(minNormal, 0.75), Compose(false, 3, -16384));
    EXPECT_EQ(FaultMultiply(LeastSubnormal, 1.5), Compose(false, 2, -16445));  // the tie goes to even
    EXPECT_EQ(FaultMultiply(LeastSubnormal, 2.5), Compose(false, 2, -16445));
    EXPECT_EQ(FaultMultiply(LeastSubnormal, 2.75), Compose(false, 3, -16445));
    // 1 + 2^-53 + 2^-60: a tie once rounded to 64 bits first, above it as stored at once.
    EXPECT_EQ(StoreDouble(Compose(false, (std::uint64_t(1) << 63) | (1 << 10) | (1 << 3), -63)), 1.0 + 0x1p-52);
    EXPECT_EQ(StoreDouble(Compose(false, (std::uint64_t(1) << 63) | (1 << 10), -63)), 1.0);
    // Into double's subnormals, and off its end: 2^-1075 is half the least, a tie to zero.
    EXPECT_EQ(StoreDouble(Compose(false, 3, -1075)), 0x1p-1073);
    EXPECT_EQ(StoreDouble(Compose(false, 1, -1075)), 0);
    EXPECT_EQ(StoreDouble(Compose(false, 0x8000000000000001, -1138)), 0x1p-1074);
    // DBL_MAX and half its ulp: the last value below the tie is still stored.
    const std::uint64_t dblMax = 0xFFFFFFFFFFFFF800;
    EXPECT_EQ(StoreDouble(Compose(false, dblMax | 0x3FF, 1024 - 64)), std::numeric_limits<double>::max());
    EXPECT_THROW(StoreDouble(Compose(false, dblMax | 0x400, 1024 - 64)), EOverflow);
}

}  // namespace
