#include "vcl/rtl/FloatFaults.h"

#include "vcl/rtl/SysUtils.h"

namespace vcl::detail {

long double NotFinite(long double result, long double a, long double b)
{
    if (std::isnan(result))
        throw EInvalidOp("Invalid floating point operation");
    if (!std::isinf(a) && !std::isinf(b))
        throw EOverflow("Floating point overflow");
    return result;
}

long double ByZero(long double a, long double b)
{
    if (std::isnan(a) || a == 0)
        throw EInvalidOp("Invalid floating point operation");
    (void)b;
    throw EZeroDivide("Floating point division by zero");
}

}  // namespace vcl::detail
