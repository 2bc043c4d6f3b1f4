#ifndef VCL_FLOATFAULTS_H
#define VCL_FLOATFAULTS_H

// Extended arithmetic with the faults of the platform's floating-point control
// word 0x1332: invalid operation, division by zero and overflow raise
// EInvalidOp, EZeroDivide and EOverflow; underflow, denormal operands and
// inexact results round without notice. The hardware traps stay masked (the
// toolkit depends on that), so each condition is checked explicitly.
namespace vcl {

long double FaultMultiply(long double a, long double b);

// 1/0 -> EZeroDivide, 0/0 -> EInvalidOp, 3e8L / 1e-4940L stays finite.
long double FaultDivide(long double a, long double b);

// Rounds to double the way storing an extended to a double does:
// 1e308L * 10 -> EOverflow, 1e-320L -> a subnormal, no fault.
double StoreDouble(long double x);

}  // namespace vcl

#endif
