#include "vcl/FloatFaults.h"

#include <cmath>

#include "vcl/SysUtils.h"

namespace vcl {

namespace {

long double Checked(long double result, long double a, long double b)
{
    if (std::isnan(result))
        throw EInvalidOp("Invalid floating point operation");
    if (std::isinf(result) && !std::isinf(a) && !std::isinf(b))
        throw EOverflow("Floating point overflow");
    return result;
}

}  // namespace

long double FaultMultiply(long double a, long double b)
{
    return Checked(a * b, a, b);
}

long double FaultDivide(long double a, long double b)
{
    if (b == 0 && !std::isnan(a) && a != 0)
        throw EZeroDivide("Floating point division by zero");
    return Checked(a / b, a, b);
}

double StoreDouble(long double x)
{
    const double stored = static_cast<double>(x);
    return static_cast<double>(Checked(stored, x, 0));
}

}  // namespace vcl
