#ifndef VCL_RTL_FLOATFAULTS_H
#define VCL_RTL_FLOATFAULTS_H

#include <cmath>

#include "vcl/rtl/Extended.h"

// Extended arithmetic with the faults of the platform's floating-point control
// word 0x1332: invalid operation, division by zero and overflow raise
// EInvalidOp, EZeroDivide and EOverflow; underflow, denormal operands and
// inexact results round without notice. The hardware traps stay masked (the
// toolkit depends on that), so each condition is checked explicitly. The
// checks are inline: a finite result, the usual case, costs one test. The
// soft Extended rounds as the masked x87 does, so the same checks serve it.
namespace vcl {

namespace detail {

// A result that is not finite: an infinity from infinite operands passes,
// anything else is a fault.
Extended NotFinite(const Extended& result, const Extended& a, const Extended& b);
// b is zero: 0/0 and NaN/0 are invalid, anything else divides by zero.
Extended ByZero(const Extended& a, const Extended& b);

inline Extended Checked(const Extended& result, const Extended& a, const Extended& b)
{
    return IsFinite(result) ? result : NotFinite(result, a, b);
}

}  // namespace detail

inline Extended FaultMultiply(const Extended& a, const Extended& b) { return detail::Checked(a * b, a, b); }

// 1/0 -> EZeroDivide, 0/0 -> EInvalidOp, 3e8 / 2^-16000 stays finite
// (an extended quotient, far beyond the double range).
inline Extended FaultDivide(const Extended& a, const Extended& b)
{
    return b == 0 ? detail::ByZero(a, b) : detail::Checked(a / b, a, b);
}

// Rounds to double the way storing an extended to a double does, once from
// the 64 bits: 1e308 * 10 -> EOverflow, 2^-1064 -> a subnormal, no fault.
inline double StoreDouble(const Extended& x)
{
    const double stored = static_cast<double>(x);
    return std::isfinite(stored) ? stored : static_cast<double>(detail::NotFinite(stored, x, 0));
}

}  // namespace vcl

#endif
