#ifndef QW_TESTS_EXTENDED_INTEGER_BRIDGE_H
#define QW_TESTS_EXTENDED_INTEGER_BRIDGE_H

#include <cstdint>
#include <optional>
#include <string_view>

// The integer Extended, compiled into the differential test under a namespace
// of its own beside the MPFR one; values cross as their fields.
namespace extended_integer {

struct TValue {
    std::uint64_t significand = 0;
    std::int32_t exponent = 0;
    std::uint8_t kind = 0;
    bool negative = false;
};

TValue FromDouble(double x);
TValue FromSigned(long long n);
TValue FromUnsigned(unsigned long long n);
double ToDouble(const TValue& x);
TValue Multiply(const TValue& a, const TValue& b);
TValue Divide(const TValue& a, const TValue& b);
bool Equal(const TValue& a, const TValue& b);
bool Less(const TValue& a, const TValue& b);
std::optional<double> Exact(const TValue& x);
TValue Compose(bool negative, std::uint64_t significand, int exponent);
void Decompose(const TValue& x, bool& negative, std::uint64_t& significand, int& exponent);
TValue Read(bool negative, std::string_view digits, long long exponent);

}  // namespace extended_integer

#endif
