#ifndef VCL_RTL_FLOATFAULTS_H
#define VCL_RTL_FLOATFAULTS_H

#include <cmath>

// Extended arithmetic with the faults of the platform's floating-point control
// word 0x1332: invalid operation, division by zero and overflow raise
// EInvalidOp, EZeroDivide and EOverflow; underflow, denormal operands and
// inexact results round without notice. The hardware traps stay masked (the
// toolkit depends on that), so each condition is checked explicitly. The
// checks are inline: a finite result, the usual case, costs one test.
namespace vcl {

namespace detail {

// A result that is not finite: an infinity from infinite operands passes,
// anything else is a fault.
long double NotFinite(long double result, long double a, long double b);
// b is zero: 0/0 and NaN/0 are invalid, anything else divides by zero.
long double ByZero(long double a, long double b);

inline long double Checked(long double result, long double a, long double b)
{
    return std::isfinite(result) ? result : NotFinite(result, a, b);
}

}  // namespace detail

inline long double FaultMultiply(long double a, long double b) { return detail::Checked(a * b, a, b); }

// 1/0 -> EZeroDivide, 0/0 -> EInvalidOp, 3e8L / 1e-4900L stays finite
// (an extended quotient, far beyond the double range).
inline long double FaultDivide(long double a, long double b)
{
    return b == 0 ? detail::ByZero(a, b) : detail::Checked(a / b, a, b);
}

// Rounds to double the way storing an extended to a double does:
// 1e308L * 10 -> EOverflow, 1e-320L -> a subnormal, no fault.
inline double StoreDouble(long double x)
{
    const double stored = static_cast<double>(x);
    return static_cast<double>(detail::Checked(stored, x, 0));
}

}  // namespace vcl

#endif
