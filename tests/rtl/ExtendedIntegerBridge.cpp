// Built with vcl renamed, beside vcl/rtl/ExtendedInteger.cpp built the same way.
#include "tests/rtl/ExtendedIntegerBridge.h"

#include <cstring>
#include <type_traits>

#include "vcl/rtl/Extended.h"

namespace extended_integer {

namespace {

using TExtended = ::Extended;
static_assert(std::is_trivially_copyable_v<TExtended> && sizeof(TExtended) == sizeof(TValue));

TExtended In(const TValue& v)
{
    TExtended x;
    std::memcpy(static_cast<void*>(&x), &v, sizeof x);
    return x;
}

TValue Out(const TExtended& x)
{
    TValue v;
    std::memcpy(&v, static_cast<const void*>(&x), sizeof v);
    return v;
}

}  // namespace

TValue FromDouble(double x) { return Out(TExtended(x)); }
TValue FromSigned(long long n) { return Out(TExtended(n)); }
TValue FromUnsigned(unsigned long long n) { return Out(TExtended(n)); }
double ToDouble(const TValue& x) { return static_cast<double>(In(x)); }
TValue Multiply(const TValue& a, const TValue& b) { return Out(In(a) * In(b)); }
TValue Divide(const TValue& a, const TValue& b) { return Out(In(a) / In(b)); }
bool Equal(const TValue& a, const TValue& b) { return In(a) == In(b); }
bool Less(const TValue& a, const TValue& b) { return In(a) < In(b); }
std::optional<double> Exact(const TValue& x) { return vcl::ExactDouble(In(x)); }
TValue Compose(bool negative, std::uint64_t significand, int exponent)
{
    return Out(vcl::Compose(negative, significand, exponent));
}
void Decompose(const TValue& x, bool& negative, std::uint64_t& significand, int& exponent)
{
    const auto parts = vcl::Decompose(In(x));
    negative = parts.negative;
    significand = parts.significand;
    exponent = parts.exponent;
}
TValue Read(bool negative, std::string_view digits, long long exponent)
{
    return Out(vcl::ReadDecimal(negative, digits, exponent));
}

}  // namespace extended_integer
