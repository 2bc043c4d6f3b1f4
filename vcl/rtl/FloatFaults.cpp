/*
 * Chooses from the operands which exception, if any, a non-finite result or zero divisor raises.
 */
#include "vcl/rtl/FloatFaults.h"

#include "vcl/rtl/SysUtils.h"

namespace vcl::detail {

Extended NotFinite(const Extended& result, const Extended& a, const Extended& b)
{
    // Comes first: inf * 0 has an infinite operand and would pass below.
    if (IsNan(result))
        throw EInvalidOp("Invalid floating point operation");
    if (!IsInf(a) && !IsInf(b))
        throw EOverflow("Floating point overflow");
    return result;
}

Extended ByZero(const Extended& a, const Extended& b)
{
    // An infinite a gets past this, so inf / 0 raises EZeroDivide.
    if (IsNan(a) || a == 0)
        throw EInvalidOp("Invalid floating point operation");
    (void)b;
    throw EZeroDivide("Floating point division by zero");
}

}  // namespace vcl::detail
