#ifndef VCL_RTL_EXTENDED_H
#define VCL_RTL_EXTENDED_H

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// Extended: the x87's 80-bit format, which the calculation's digits rest on.
// 64-bit significand, round to nearest with ties to even, exponents down to
// 2^-16382 with gradual underflow to 2^-16445, largest value below 2^16384.
// Where the compiler's long double is that format (x86 builds), Extended is
// long double and the hardware computes. Elsewhere (aarch64's long double is
// IEEE quad, armhf's is double) Extended is vcl::TSoftExtended, which gives
// the same bits in software; QW_SOFT_EXTENDED forces it on x86 too.
#if defined(QW_SOFT_EXTENDED) || !(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381)
#define VCL_SOFT_EXTENDED 1
#endif

namespace vcl {

#ifdef VCL_SOFT_EXTENDED

class TSoftExtended;
namespace detail {
struct TSoftAccess;
}

// One x87 extended value in software. Every operation rounds once to the
// format, as the x87 does with its traps masked: an overflow gives an
// infinity, a tiny result a subnormal or zero; faults are FloatFaults.h's.
// Converting from double, float or an integer of up to 64 bits is exact.
class TSoftExtended {
public:
    TSoftExtended() = default;  // +0
    TSoftExtended(double x);
    TSoftExtended(float x) : TSoftExtended(static_cast<double>(x)) {}
    TSoftExtended(int n) : TSoftExtended(static_cast<long long>(n)) {}
    TSoftExtended(unsigned n) : TSoftExtended(static_cast<unsigned long long>(n)) {}
    TSoftExtended(long n) : TSoftExtended(static_cast<long long>(n)) {}
    TSoftExtended(unsigned long n) : TSoftExtended(static_cast<unsigned long long>(n)) {}
    TSoftExtended(long long n);
    TSoftExtended(unsigned long long n);
    // No long double: where it is not the x87 format, a literal would be
    // rounded twice on its way in. Compose makes any value exactly.
    TSoftExtended(long double) = delete;

    // The store to double, rounded once from the 64 bits.
    explicit operator double() const;

    friend TSoftExtended operator*(const TSoftExtended& a, const TSoftExtended& b);
    friend TSoftExtended operator/(const TSoftExtended& a, const TSoftExtended& b);
    friend TSoftExtended operator-(TSoftExtended a)
    {
        a.negative_ = !a.negative_;
        return a;
    }
    friend bool operator==(const TSoftExtended& a, const TSoftExtended& b);
    friend bool operator<(const TSoftExtended& a, const TSoftExtended& b);
    friend bool operator>(const TSoftExtended& a, const TSoftExtended& b) { return b < a; }

    bool IsNan() const { return kind_ == TKind::NaN; }
    bool IsInf() const { return kind_ == TKind::Infinite; }
    bool IsFinite() const { return kind_ == TKind::Zero || kind_ == TKind::Finite; }
    bool SignBit() const { return negative_; }

    // For test failures: the parts in hexadecimal, "0x8p-3" for 1.
    friend std::ostream& operator<<(std::ostream& out, const TSoftExtended& x);

private:
    friend struct detail::TSoftAccess;
    enum class TKind : std::uint8_t { Zero, Finite, Infinite, NaN };

    // A finite non-zero value is 0.significand x 2^exponent with the top
    // bit of the significand set, MPFR's layout; a subnormal has low zeros.
    std::uint64_t significand_ = 0;
    std::int32_t exponent_ = 0;
    TKind kind_ = TKind::Zero;
    bool negative_ = false;
};

#endif

}  // namespace vcl

#ifdef VCL_SOFT_EXTENDED
using Extended = vcl::TSoftExtended;
#else
using Extended = long double;
#endif

namespace vcl {

#ifdef VCL_SOFT_EXTENDED
inline bool IsNan(const Extended& x) { return x.IsNan(); }
inline bool IsInf(const Extended& x) { return x.IsInf(); }
inline bool IsFinite(const Extended& x) { return x.IsFinite(); }
inline bool SignBit(const Extended& x) { return x.SignBit(); }
#else
inline bool IsNan(Extended x) { return std::isnan(x); }
inline bool IsInf(Extended x) { return std::isinf(x); }
inline bool IsFinite(Extended x) { return std::isfinite(x); }
inline bool SignBit(Extended x) { return std::signbit(x); }
#endif

// x as a double, when a double holds it exactly: 0.75 -> 0.75, 2^-1074 ->
// 2^-1074; Extended(1) / 3, 2^-1075 and infinities -> none.
#ifdef VCL_SOFT_EXTENDED
std::optional<double> ExactDouble(const Extended& x);
#else
inline std::optional<double> ExactDouble(Extended x)
{
    const double d = static_cast<double>(x);
    return static_cast<long double>(d) == x && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
#endif

// A finite value's parts: |x| = significand x 2^exponent, the significand's
// top bit set (subnormals too), or 0 for a zero. What the number writer
// expands exactly, whichever type Extended is.
//   Decompose(1) == {false, 0x8000000000000000, -63}
//   Decompose(-0.75) == {true, 0xC000000000000000, -64}
struct TExtendedParts {
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};
TExtendedParts Decompose(const Extended& x);

// The value +-significand x 2^exponent rounded to Extended (exact where it
// fits, an infinity beyond the range, subnormal or zero below it):
//   Compose(false, 3, -1) == 1.5, Compose(false, 1, -16445) is the least
//   subnormal, Compose(false, 1, -16446) == 0 (the tie goes to even).
Extended Compose(bool negative, std::uint64_t significand, int exponent);

// The Extended nearest to +-digits x 10^exponent, ties to even, read in one
// rounding however many digits there are; beyond the range an infinity.
// digits: '0'-'9' only, not empty.
//   ReadDecimal(false, "15", -1) == 1.5, ReadDecimal(true, "1", 4933) is -inf.
Extended ReadDecimal(bool negative, std::string_view digits, long long exponent);

namespace detail {

// ReadDecimal's value as one text without a decimal point ("-15e-1"), which
// reads the same whatever point the C runtime's locale has; MPFR's and
// strtold's both follow it.
inline std::string ExponentText(bool negative, std::string_view digits, long long exponent)
{
    std::string text;
    text.reserve(digits.size() + 24);
    if (negative)
        text += '-';
    text += digits;
    text += 'e';
    text += std::to_string(exponent);
    return text;
}

}  // namespace detail

}  // namespace vcl

#endif
