// Extended in software with integers alone: no MPFR, so the browser's module
// carries no multiple-precision library. Every operation forms its exact
// result, or enough of it with a sticky bit, and rounds once to the x87's
// grid: 64 bits, or the fixed 2^-16445 quantum below 2^-16382. The layout of
// TSoftExtended is the MPFR one's, bit for bit, so the two agree on every
// value (tests/rtl/ExtendedIntegerDifferentialTest.cpp holds them together).
#include "vcl/rtl/Extended.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

namespace vcl {

namespace {

using U128 = unsigned __int128;

// In MPFR's terms (0.1b... x 2^e): the largest finite value has e = 16384,
// and the least quantum, the least subnormal, is 2^-16445.
constexpr long long MaxExponent = 16384;
constexpr long long LeastQuantum = -16445;

int BitLength(U128 m)
{
    const auto high = static_cast<std::uint64_t>(m >> 64);
    if (high != 0)
        return 128 - __builtin_clzll(high);
    const auto low = static_cast<std::uint64_t>(m);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// m x 2^q, plus something below m's last bit when sticky, rounded to nearest
// with ties to even onto the grid of a format with `precision` bits and the
// least quantum 2^leastQuantum: keep x 2^quantum, keep == 0 for a zero.
struct TRounded {
    U128 keep = 0;
    long long quantum = 0;
};

TRounded RoundToGrid(U128 m, long long q, bool sticky, int precision, long long leastQuantum)
{
    const int length = BitLength(m);
    const long long top = length + q;
    const long long quantum = std::max(top - precision, leastQuantum);
    const long long shift = quantum - q;
    TRounded r;
    r.quantum = quantum;
    if (shift <= 0) {
        // Exact, m already on the grid (callers give a sticky bit only with
        // bits to spare).
        r.keep = m;
        r.quantum = q;
        return r;
    }
    if (shift > length)
        return r;  // below half the quantum
    if (shift == length) {
        const U128 half = U128(1) << (length - 1);
        r.keep = (m > half || (m == half && sticky)) ? 1 : 0;
        return r;
    }
    r.keep = m >> shift;
    const U128 rest = m & ((U128(1) << shift) - 1);
    const U128 half = U128(1) << (shift - 1);
    if (rest > half || (rest == half && (sticky || (r.keep & 1) != 0)))
        ++r.keep;
    if (BitLength(r.keep) > precision) {
        r.keep >>= 1;
        ++r.quantum;
    }
    return r;
}

}  // namespace

namespace detail {

struct TSoftAccess {
    using TKind = TSoftExtended::TKind;

    static TSoftExtended Make(TKind kind, bool negative)
    {
        TSoftExtended v;
        v.kind_ = kind;
        v.negative_ = kind == TKind::NaN ? false : negative;
        return v;
    }

    // The x87 value nearest to +-m x 2^q (+ sticky), one rounding.
    static TSoftExtended Round(bool negative, U128 m, long long q, bool sticky)
    {
        if (m == 0)
            return Make(TKind::Zero, negative);
        if (BitLength(m) + q > MaxExponent + 1)
            return Make(TKind::Infinite, negative);
        const TRounded r = RoundToGrid(m, q, sticky, 64, LeastQuantum);
        if (r.keep == 0)
            return Make(TKind::Zero, negative);
        const int length = BitLength(r.keep);
        const long long top = r.quantum + length;
        if (top > MaxExponent)
            return Make(TKind::Infinite, negative);
        TSoftExtended v = Make(TKind::Finite, negative);
        v.significand_ = static_cast<std::uint64_t>(r.keep) << (64 - length);
        v.exponent_ = static_cast<std::int32_t>(top);
        return v;
    }

    static TKind Kind(const TSoftExtended& v) { return v.kind_; }
    static std::uint64_t Significand(const TSoftExtended& v) { return v.significand_; }
    static std::int32_t Exponent(const TSoftExtended& v) { return v.exponent_; }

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

    // Orders magnitudes of non-NaN values: -1, 0, 1.
    static int CompareMagnitude(const TSoftExtended& a, const TSoftExtended& b)
    {
        if (a.kind_ != b.kind_)
            return static_cast<int>(a.kind_) < static_cast<int>(b.kind_) ? -1 : 1;
        if (a.kind_ != TKind::Finite)
            return 0;
        if (a.exponent_ != b.exponent_)
            return a.exponent_ < b.exponent_ ? -1 : 1;
        if (a.significand_ != b.significand_)
            return a.significand_ < b.significand_ ? -1 : 1;
        return 0;
    }
};

}  // namespace detail

namespace {

using TAccess = detail::TSoftAccess;
using TKind = TAccess::TKind;

// A non-negative integer in base 2^64, least significant limb first, no
// leading zero limbs: just what reading a decimal exactly needs. The loops
// go by pointer, which the sanitized unoptimised test build runs fast too.
class TBig {
public:
    bool IsZero() const { return limbs_.empty(); }

    void MultiplyAdd(std::uint64_t factor, std::uint64_t addend)
    {
        std::uint64_t carry = addend;
        std::uint64_t* limb = limbs_.data();
        for (std::uint64_t* end = limb + limbs_.size(); limb != end; ++limb) {
            const U128 t = U128(*limb) * factor + carry;
            *limb = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        if (carry != 0)
            limbs_.push_back(carry);
    }

    // this x 5^n, by 5^27, the largest power below 2^64.
    void MultiplyPowerOfFive(long long n)
    {
        for (; n >= 27; n -= 27)
            MultiplyAdd(7450580596923828125u, 0);
        std::uint64_t rest = 1;
        for (; n > 0; --n)
            rest *= 5;
        MultiplyAdd(rest, 0);
    }

    void ShiftLeft(long long bits)
    {
        if (IsZero() || bits == 0)
            return;
        const auto whole = static_cast<std::size_t>(bits / 64);
        const int part = static_cast<int>(bits % 64);
        if (part != 0) {
            std::uint64_t carry = 0;
            std::uint64_t* limb = limbs_.data();
            for (std::uint64_t* end = limb + limbs_.size(); limb != end; ++limb) {
                const std::uint64_t next = *limb >> (64 - part);
                *limb = (*limb << part) | carry;
                carry = next;
            }
            if (carry != 0)
                limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), whole, 0);
    }

    void ShiftRightOne()
    {
        const std::size_t n = limbs_.size();
        std::uint64_t* limb = limbs_.data();
        for (std::size_t i = 0; i + 1 < n; ++i)
            limb[i] = (limb[i] >> 1) | (limb[i + 1] << 63);
        if (n != 0)
            limb[n - 1] >>= 1;
        Trim();
    }

    long long BitLength() const
    {
        if (IsZero())
            return 0;
        return 64 * static_cast<long long>(limbs_.size() - 1) + (64 - __builtin_clzll(limbs_.back()));
    }

    // Bits [from, from + 128) as an integer, and whether any below are set.
    U128 Bits(long long from, bool& below) const
    {
        U128 m = 0;
        for (long long i = 127; i >= 0; --i)
            m = (m << 1) | Bit(from + i);
        below = false;
        const auto whole = static_cast<std::size_t>(std::max(from, 0LL) / 64);
        for (std::size_t i = 0; i < whole && i < limbs_.size() && !below; ++i)
            below = limbs_[i] != 0;
        for (long long i = static_cast<long long>(whole) * 64; i < from && !below; ++i)
            below = Bit(i) != 0;
        return m;
    }

    friend int Compare(const TBig& a, const TBig& b)
    {
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        const std::uint64_t* x = a.limbs_.data();
        const std::uint64_t* y = b.limbs_.data();
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (x[i] != y[i])
                return x[i] < y[i] ? -1 : 1;
        return 0;
    }

    // this -= b, where b <= this.
    void Subtract(const TBig& b)
    {
        std::uint64_t borrow = 0;
        std::uint64_t* x = limbs_.data();
        const std::uint64_t* y = b.limbs_.data();
        const std::size_t n = limbs_.size(), m = b.limbs_.size();
        for (std::size_t i = 0; i < n && (i < m || borrow != 0); ++i) {
            const std::uint64_t subtrahend = i < m ? y[i] : 0;
            const std::uint64_t t = x[i] - subtrahend - borrow;
            borrow = (x[i] < subtrahend || (x[i] == subtrahend && borrow != 0)) ? 1 : 0;
            x[i] = t;
        }
        Trim();
    }

private:
    unsigned Bit(long long i) const
    {
        if (i < 0 || static_cast<std::size_t>(i / 64) >= limbs_.size())
            return 0;
        return (limbs_[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1;
    }
    void Trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint64_t> limbs_;
};

// An extended value's midpoints and boundaries have at most some 11,520
// significant decimal digits (an odd 65-bit integer over 2^16446); a number
// cut after more than that, with a nonzero digit standing for the rest, lies
// on the same side of every one of them.
constexpr std::size_t KeptDigits = 12000;

}  // namespace

TSoftExtended::TSoftExtended(double x)
{
    if (std::isnan(x)) {
        *this = TAccess::Make(TKind::NaN, false);
        return;
    }
    const bool negative = std::signbit(x);
    if (std::isinf(x)) {
        *this = TAccess::Make(TKind::Infinite, negative);
        return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int q = -1074;
    if (biased != 0) {
        m |= std::uint64_t(1) << 52;
        q = biased - 1075;
    }
    *this = TAccess::Round(negative, m, q, false);
}

TSoftExtended::TSoftExtended(long long n)
{
    const bool negative = n < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(n) : std::uint64_t(n);
    *this = magnitude == 0 ? TAccess::Make(TKind::Zero, false) : TAccess::Round(negative, magnitude, 0, false);
}

TSoftExtended::TSoftExtended(unsigned long long n) { *this = TAccess::Round(false, n, 0, false); }

TSoftExtended::operator double() const
{
    switch (TAccess::Kind(*this)) {
    case TKind::NaN:
        return std::nan("");
    case TKind::Infinite:
        return negative_ ? -HUGE_VAL : HUGE_VAL;
    case TKind::Zero:
        return negative_ ? -0.0 : 0.0;
    case TKind::Finite:
        break;
    }
    const long long q = static_cast<long long>(exponent_) - 64;
    double magnitude = HUGE_VAL;
    if (exponent_ <= 1025) {
        const TRounded r = RoundToGrid(significand_, q, false, 53, -1074);
        if (r.keep == 0)
            magnitude = 0.0;
        else if (r.quantum + BitLength(r.keep) <= 1024)
            magnitude =
                std::ldexp(static_cast<double>(static_cast<std::uint64_t>(r.keep)), static_cast<int>(r.quantum));
    }
    return negative_ ? -magnitude : magnitude;
}

TSoftExtended operator*(const TSoftExtended& a, const TSoftExtended& b)
{
    const bool negative = a.negative_ != b.negative_;
    const TKind ka = TAccess::Kind(a), kb = TAccess::Kind(b);
    if (ka == TKind::NaN || kb == TKind::NaN || (ka == TKind::Infinite && kb == TKind::Zero) ||
        (ka == TKind::Zero && kb == TKind::Infinite))
        return TAccess::Make(TKind::NaN, false);
    if (ka == TKind::Infinite || kb == TKind::Infinite)
        return TAccess::Make(TKind::Infinite, negative);
    if (ka == TKind::Zero || kb == TKind::Zero)
        return TAccess::Make(TKind::Zero, negative);
    const U128 m = U128(TAccess::Significand(a)) * TAccess::Significand(b);
    const long long q = static_cast<long long>(TAccess::Exponent(a)) + TAccess::Exponent(b) - 128;
    return TAccess::Round(negative, m, q, false);
}

TSoftExtended operator/(const TSoftExtended& a, const TSoftExtended& b)
{
    const bool negative = a.negative_ != b.negative_;
    const TKind ka = TAccess::Kind(a), kb = TAccess::Kind(b);
    if (ka == TKind::NaN || kb == TKind::NaN || (ka == TKind::Infinite && kb == TKind::Infinite) ||
        (ka == TKind::Zero && kb == TKind::Zero))
        return TAccess::Make(TKind::NaN, false);
    if (ka == TKind::Infinite || kb == TKind::Zero)
        return TAccess::Make(TKind::Infinite, negative);
    if (ka == TKind::Zero || kb == TKind::Infinite)
        return TAccess::Make(TKind::Zero, negative);
    // Both significands have their top bit set: the first quotient has 64
    // or 65 bits, two more make room to round, the remainder is sticky.
    const std::uint64_t divisor = TAccess::Significand(b);
    const U128 numerator = U128(TAccess::Significand(a)) << 64;
    const U128 first = numerator / divisor;
    const U128 rest = (numerator % divisor) << 2;
    const U128 m = (first << 2) | (rest / divisor);
    const bool sticky = rest % divisor != 0;
    const long long q = static_cast<long long>(TAccess::Exponent(a)) - TAccess::Exponent(b) - 66;
    return TAccess::Round(negative, m, q, sticky);
}

bool operator==(const TSoftExtended& a, const TSoftExtended& b)
{
    if (a.IsNan() || b.IsNan())
        return false;
    if (TAccess::Kind(a) == TKind::Zero && TAccess::Kind(b) == TKind::Zero)
        return true;
    return a.negative_ == b.negative_ && TAccess::CompareMagnitude(a, b) == 0;
}

bool operator<(const TSoftExtended& a, const TSoftExtended& b)
{
    if (a.IsNan() || b.IsNan() || a == b)
        return false;
    const bool aNegative = a.negative_ && TAccess::Kind(a) != TKind::Zero;
    const bool bNegative = b.negative_ && TAccess::Kind(b) != TKind::Zero;
    if (aNegative != bNegative)
        return aNegative;
    const int order = TAccess::CompareMagnitude(a, b);
    return aNegative ? order > 0 : order < 0;
}

std::ostream& operator<<(std::ostream& out, const TSoftExtended& x)
{
    if (x.IsNan())
        return out << "nan";
    if (x.SignBit())
        out << '-';
    if (x.IsInf())
        return out << "inf";
    const TExtendedParts parts = TAccess::Parts(x);
    const auto flags = out.flags();
    out << "0x" << std::hex << parts.significand << std::dec << 'p' << parts.exponent;
    out.flags(flags);
    return out;
}

TExtendedParts Decompose(const Extended& x) { return TAccess::Parts(x); }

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
    return TAccess::Round(negative, significand, exponent, false);
}

Extended ReadDecimal(bool negative, std::string_view digits, long long exponent)
{
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    std::size_t last = digits.size();
    while (last > first && digits[last - 1] == '0')
        --last;
    if (first == last)
        return TAccess::Make(TKind::Zero, negative);
    // value = 0.d1d2... x 10^magnitude; 10^4933 is beyond the largest value,
    // 10^-4951 below half the least subnormal.
    const auto count = static_cast<long long>(last - first);
    const long long trailing = static_cast<long long>(digits.size() - last);
    if (exponent > 1000000 || exponent < -1000000 - count - trailing)
        return TAccess::Make(exponent > 0 ? TKind::Infinite : TKind::Zero, negative);
    long long scale = exponent + trailing;  // value = significant digits x 10^scale
    const long long magnitude = count + scale;
    if (magnitude > 4934)
        return TAccess::Make(TKind::Infinite, negative);
    if (magnitude < -4950)
        return TAccess::Make(TKind::Zero, negative);

    std::string_view kept = digits.substr(first, last - first);
    bool cut = false;
    if (kept.size() > KeptDigits) {
        scale += static_cast<long long>(kept.size() - KeptDigits - 1);
        kept = kept.substr(0, KeptDigits);
        cut = true;
    }
    TBig n;
    std::size_t i = 0;
    for (; i + 19 <= kept.size(); i += 19) {
        std::uint64_t chunk = 0;
        for (std::size_t k = i; k < i + 19; ++k)
            chunk = chunk * 10 + static_cast<std::uint64_t>(kept[k] - '0');
        n.MultiplyAdd(10000000000000000000u, chunk);
    }
    for (; i < kept.size(); ++i)
        n.MultiplyAdd(10, static_cast<std::uint64_t>(kept[i] - '0'));
    if (cut)
        n.MultiplyAdd(10, 1);

    if (scale >= 0) {
        n.MultiplyPowerOfFive(scale);
        const long long length = n.BitLength();
        bool below = false;
        const long long from = std::max(length - 128, 0LL);
        const U128 m = n.Bits(from, below);
        return TAccess::Round(negative, m, from + scale, below);
    }
    // n / (5^d x 2^d): a quotient of 66 to 68 bits by restoring division, the
    // remainder sticky.
    const long long d = -scale;
    TBig divisor;
    divisor.MultiplyAdd(1, 1);
    divisor.MultiplyPowerOfFive(d);
    const long long s = 66 + divisor.BitLength() - n.BitLength() + 1;
    if (s >= 0)
        n.ShiftLeft(s);
    else
        divisor.ShiftLeft(-s);
    divisor.ShiftLeft(67);
    U128 m = 0;
    for (int bit = 67; bit >= 0; --bit) {
        m <<= 1;
        if (Compare(n, divisor) >= 0) {
            n.Subtract(divisor);
            m |= 1;
        }
        divisor.ShiftRightOne();
    }
    return TAccess::Round(negative, m, -s - d, !n.IsZero());
}

}  // namespace vcl
