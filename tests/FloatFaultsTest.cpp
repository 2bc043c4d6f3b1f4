#include "vcl/FloatFaults.h"

#include <limits>

#include <gtest/gtest.h>

#include "vcl/SysUtils.h"

namespace {

using vcl::FaultDivide;
using vcl::FaultMultiply;
using vcl::StoreDouble;

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

TEST(FloatFaults, ContractExamples)
{
    EXPECT_THROW(FaultDivide(1, 0), EZeroDivide);
    EXPECT_THROW(FaultDivide(0, 0), EInvalidOp);
    EXPECT_GT(FaultDivide(3e8L, 1e-4900L), 0);
    EXPECT_THROW(StoreDouble(1e308L * 10), EOverflow);
    const double tiny = StoreDouble(1e-320L);
    EXPECT_GT(tiny, 0);
    EXPECT_LT(tiny, std::numeric_limits<double>::min());
}

TEST(FloatFaults, OnlyTheUnmaskedConditionsFail)
{
    // Overflow of the extended range itself, and of the double a value is stored in.
    EXPECT_THROW(FaultMultiply(std::numeric_limits<long double>::max(), 2), EOverflow);
    EXPECT_THROW(StoreDouble(std::numeric_limits<long double>::max()), EOverflow);
    EXPECT_THROW(FaultDivide(-1, 0), EZeroDivide);
    EXPECT_THROW(FaultDivide(-1, -0.0L), EZeroDivide);
    EXPECT_THROW(FaultMultiply(Inf, 0), EInvalidOp);
    EXPECT_THROW(FaultDivide(NaN, 0), EInvalidOp);
    EXPECT_THROW(FaultMultiply(NaN, 1), EInvalidOp);
    // Underflow and inexact results round quietly.
    EXPECT_EQ(FaultMultiply(std::numeric_limits<long double>::denorm_min(), 0.5L), 0);
    EXPECT_EQ(StoreDouble(1e-400L), 0);
    EXPECT_EQ(FaultDivide(1, 3), 1.0L / 3);
    // An infinite operand is no new overflow.
    EXPECT_EQ(FaultMultiply(Inf, 2), Inf);
    // Rounding to double happens once, from the extended value.
    EXPECT_EQ(StoreDouble(1.0L + 0x1p-53L + 0x1p-60L), 1.0 + 0x1p-52);
}

}  // namespace
