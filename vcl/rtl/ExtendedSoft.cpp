// Extended in software, for builds whose long double is not the x87 format:
// MPFR at 64 bits in the x87 exponent range, with mpfr_subnormalize for
// gradual underflow. Each operation rounds once, as the x87 does; the ternary
// value MPFR returns lets the subnormal rounding avoid a second one.
#include "vcl/rtl/Extended.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>

#include <ostream>
#include <string>

namespace vcl {

static_assert(GMP_NAIL_BITS == 0 && (GMP_NUMB_BITS == 64 || GMP_NUMB_BITS == 32), "one or two limbs hold 64 bits");

namespace {

constexpr mpfr_prec_t Precision = 64;
// In MPFR's terms, x = 0.1b... x 2^e: the least subnormal 2^-16445 has
// e = -16444, and the largest value (1 - 2^-64) x 2^16384 has e = 16384.
constexpr mpfr_exp_t MinExponent = -16444;
constexpr mpfr_exp_t MaxExponent = 16384;
constexpr int Limbs = 64 / GMP_NUMB_BITS;

// The x87 range for the operation in scope. MPFR's range belongs to the
// thread, and others in the process (the tests' references) keep theirs.
class TX87Range {
public:
    TX87Range() : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax())
    {
        mpfr_set_emin(MinExponent);
        mpfr_set_emax(MaxExponent);
    }
    ~TX87Range()
    {
        mpfr_set_emin(savedMin_);
        mpfr_set_emax(savedMax_);
    }
    TX87Range(const TX87Range&) = delete;
    TX87Range& operator=(const TX87Range&) = delete;

private:
    mpfr_exp_t savedMin_;
    mpfr_exp_t savedMax_;
};

}  // namespace

namespace detail {

// A 64-bit MPFR number on the stack, made from or into a TSoftExtended:
// MPFR's custom interface, so no operation allocates.
struct TSoftAccess {
    using TKind = TSoftExtended::TKind;

    class TNumber {
    public:
        TNumber()
        {
            mpfr_custom_init(limbs_, Precision);
            mpfr_custom_init_set(x_, MPFR_ZERO_KIND, 0, Precision, limbs_);
        }
        explicit TNumber(const TSoftExtended& v)
        {
            const int sign = v.negative_ ? -1 : 1;
            switch (v.kind_) {
            case TKind::Zero:
                mpfr_custom_init_set(x_, sign * MPFR_ZERO_KIND, 0, Precision, limbs_);
                break;
            case TKind::Infinite:
                mpfr_custom_init_set(x_, sign * MPFR_INF_KIND, 0, Precision, limbs_);
                break;
            case TKind::NaN:
                mpfr_custom_init_set(x_, MPFR_NAN_KIND, 0, Precision, limbs_);
                break;
            case TKind::Finite:
                for (int i = 0; i < Limbs; ++i)
                    limbs_[i] = static_cast<mp_limb_t>(v.significand_ >> (i * GMP_NUMB_BITS));
                mpfr_custom_init_set(x_, sign * MPFR_REGULAR_KIND, v.exponent_, Precision, limbs_);
                break;
            }
        }
        TNumber(const TNumber&) = delete;  // x_ points into limbs_
        TNumber& operator=(const TNumber&) = delete;

        operator mpfr_ptr() { return x_; }

        TSoftExtended Value() const
        {
            TSoftExtended v;
            v.negative_ = mpfr_signbit(x_) != 0;
            if (mpfr_nan_p(x_)) {
                v.kind_ = TKind::NaN;
                v.negative_ = false;
            } else if (mpfr_inf_p(x_)) {
                v.kind_ = TKind::Infinite;
            } else if (mpfr_zero_p(x_)) {
                v.kind_ = TKind::Zero;
            } else {
                v.kind_ = TKind::Finite;
                const auto* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x_));
                for (int i = 0; i < Limbs; ++i)
                    v.significand_ |= static_cast<std::uint64_t>(limbs[i]) << (i * GMP_NUMB_BITS);
                v.exponent_ = static_cast<std::int32_t>(mpfr_custom_get_exp(x_));
            }
            return v;
        }

    private:
        mp_limb_t limbs_[Limbs];
        mpfr_t x_;
    };

    static TExtendedParts Parts(const TSoftExtended& v)
    {
        TExtendedParts parts;
        parts.negative = v.negative_;
        if (v.kind_ == TKind::Finite) {
            parts.significand = v.significand_;
            parts.exponent = v.exponent_ - 64;
        }
        return parts;
    }
};

}  // namespace detail

namespace {

using TNumber = detail::TSoftAccess::TNumber;

// Rounds what an MPFR call left in r (ternary: its rounding direction) into
// the subnormal range where it lies there; r already has the x87 range.
TSoftExtended Finish(TNumber& r, int ternary)
{
    mpfr_subnormalize(r, ternary, MPFR_RNDN);
    return r.Value();
}

}  // namespace

TSoftExtended::TSoftExtended(double x)
{
    // 53 bits, and every double's exponent within the x87's normal range.
    TNumber r;
    mpfr_set_d(r, x, MPFR_RNDN);
    *this = r.Value();
}

TSoftExtended::TSoftExtended(long long n)
{
    TNumber r;
    mpfr_set_sj(r, n, MPFR_RNDN);
    *this = r.Value();
}

TSoftExtended::TSoftExtended(unsigned long long n)
{
    TNumber r;
    mpfr_set_uj(r, n, MPFR_RNDN);
    *this = r.Value();
}

TSoftExtended::operator double() const
{
    // mpfr_get_d rounds the 64 bits to nearest once, into double's
    // subnormals too, and gives an infinity beyond DBL_MAX's half ulp.
    TNumber x(*this);
    return mpfr_get_d(x, MPFR_RNDN);
}

TSoftExtended operator*(const TSoftExtended& a, const TSoftExtended& b)
{
    const TX87Range range;
    TNumber x(a), y(b), r;
    return Finish(r, mpfr_mul(r, x, y, MPFR_RNDN));
}

TSoftExtended operator/(const TSoftExtended& a, const TSoftExtended& b)
{
    const TX87Range range;
    TNumber x(a), y(b), r;
    return Finish(r, mpfr_div(r, x, y, MPFR_RNDN));
}

bool operator==(const TSoftExtended& a, const TSoftExtended& b)
{
    TNumber x(a), y(b);
    return mpfr_equal_p(x, y) != 0;
}

bool operator<(const TSoftExtended& a, const TSoftExtended& b)
{
    TNumber x(a), y(b);
    return mpfr_less_p(x, y) != 0;
}

std::ostream& operator<<(std::ostream& out, const TSoftExtended& x)
{
    if (x.IsNan())
        return out << "nan";
    if (x.SignBit())
        out << '-';
    if (x.IsInf())
        return out << "inf";
    const TExtendedParts parts = detail::TSoftAccess::Parts(x);
    const auto flags = out.flags();
    out << "0x" << std::hex << parts.significand << std::dec << 'p' << parts.exponent;
    out.flags(flags);
    return out;
}

TExtendedParts Decompose(const Extended& x) { return detail::TSoftAccess::Parts(x); }

std::optional<double> ExactDouble(const Extended& x)
{
    if (!x.IsFinite())
        return std::nullopt;
    const TExtendedParts parts = Decompose(x);
    // The double's least bit: 2^(top - 52), or 2^-1074 below its normals.
    const int top = parts.exponent + 63;
    const int shift = std::max(top - 52, -1074) - parts.exponent;
    if (top > 1023 || shift >= 64 || (shift > 0 && (parts.significand & ((std::uint64_t(1) << shift) - 1)) != 0))
        return parts.significand == 0 ? std::optional<double>(parts.negative ? -0.0 : 0.0) : std::nullopt;
    const double magnitude = std::ldexp(static_cast<double>(parts.significand), parts.exponent);
    return parts.negative ? -magnitude : magnitude;
}

Extended Compose(bool negative, std::uint64_t significand, int exponent)
{
    const TX87Range range;
    TNumber r;
    mpfr_set_uj(r, significand, MPFR_RNDN);
    if (negative)
        mpfr_neg(r, r, MPFR_RNDN);
    return Finish(r, mpfr_mul_2si(r, r, exponent, MPFR_RNDN));
}

Extended ReadDecimal(bool negative, std::string_view digits, long long exponent)
{
    const std::string normal = detail::ExponentText(negative, digits, exponent);
    const TX87Range range;
    TNumber r;
    return Finish(r, mpfr_strtofr(r, normal.c_str(), nullptr, 10, MPFR_RNDN));
}

}  // namespace vcl
