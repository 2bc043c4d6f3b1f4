// The software Extended held against the x87 itself, on a build that has
// both (QW_SOFT_EXTENDED on x86): every product, quotient, store to double
// and text read must give the x87's bits and the fault the hardware path
// raises. The faults are judged from the x87's own status flags; the texts
// from glibc's strtold, which rounds correctly to the x87 format.
// QW_X87_CASES=N draws N operand pairs per operation (texts: N / 10);
// scripts/x87-equality.sh runs 10,000,000.
#include "vcl/rtl/Extended.h"
#include "vcl/rtl/FloatFaults.h"
#include "vcl/rtl/SysUtils.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <locale.h>
#include <random>
#include <stdexcept>
#include <string>

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "the hardware to compare with is the x87");
#ifndef VCL_SOFT_EXTENDED
#error "this suite compares the software Extended with long double; build with QW_SOFT_EXTENDED"
#endif

namespace {

using vcl::Compose;

long CaseCount()
{
    const char* text = std::getenv("QW_X87_CASES");
    if (text == nullptr || *text == '\0')
        return 200000;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n <= 0)
        throw std::invalid_argument(std::string("QW_X87_CASES is not a count: ") + text);
    return n;
}

// ---- The two sides -------------------------------------------------------

enum class TFault { None, Overflow, ZeroDivide, Invalid };

const char* Name(TFault f)
{
    switch (f) {
    case TFault::None:
        return "none";
    case TFault::Overflow:
        return "EOverflow";
    case TFault::ZeroDivide:
        return "EZeroDivide";
    case TFault::Invalid:
        return "EInvalidOp";
    }
    return "?";
}

// The fault the unmasked control word would raise, from the x87's flags.
TFault FromFlags()
{
    const int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (flags & FE_INVALID)
        return TFault::Invalid;
    if (flags & FE_DIVBYZERO)
        return TFault::ZeroDivide;
    if (flags & FE_OVERFLOW)
        return TFault::Overflow;
    return TFault::None;
}

template <class F>
TFault FaultOf(F&& operation)
{
    try {
        operation();
    } catch (const EOverflow&) {
        return TFault::Overflow;
    } catch (const EZeroDivide&) {
        return TFault::ZeroDivide;
    } catch (const EInvalidOp&) {
        return TFault::Invalid;
    }
    return TFault::None;
}

// A finite or infinite x87 value as the software type, through its bits.
Extended Soft(long double x)
{
    unsigned char bytes[10];
    std::memcpy(bytes, &x, sizeof bytes);
    std::uint64_t significand = 0;
    std::memcpy(&significand, bytes, 8);
    const int signExponent = bytes[8] | bytes[9] << 8;
    const bool negative = signExponent & 0x8000;
    const int biased = signExponent & 0x7FFF;
    if (biased == 0x7FFF) {
        const Extended inf = std::numeric_limits<double>::infinity();
        return negative ? -inf : inf;
    }
    // A biased exponent of 0 is the subnormals' scale, 2^-16382 at bit 63.
    return Compose(negative, significand, std::max(biased, 1) - 16383 - 63);
}

long double Hard(const Extended& x)
{
    if (vcl::IsNan(x))
        return std::numeric_limits<long double>::quiet_NaN();
    if (vcl::IsInf(x))
        return vcl::SignBit(x) ? -HUGE_VALL : HUGE_VALL;
    const vcl::TExtendedParts parts = vcl::Decompose(x);
    const long double magnitude = std::ldexp(static_cast<long double>(parts.significand), parts.exponent);
    return parts.negative ? -magnitude : magnitude;
}

bool SameBits(long double a, long double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, 10) == 0;
}

bool SameBits(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string Show(long double x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%La", x);
    return buffer;
}

// ---- Drawing operands ----------------------------------------------------

// The engine's raw output is the same everywhere; the mapping is our own.
class TDraw {
public:
    explicit TDraw(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t Bits() { return engine_(); }
    std::uint64_t Below(std::uint64_t n) { return engine_() % n; }
    int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<std::uint64_t>(hi - lo + 1))); }
    bool OneIn(std::uint64_t n) { return Below(n) == 0; }

    // A significand of `bits` significant bits, odd, top bit at 63.
    std::uint64_t Significand(int bits)
    {
        if (bits >= 64)
            return Bits() | (std::uint64_t(1) << 63) | 1;
        const std::uint64_t m = (Bits() >> (64 - bits)) | (std::uint64_t(1) << (bits - 1)) | 1;
        return m << (64 - bits);
    }
    // An x87 value with its top bit at 2^top; below -16382 it loses bits.
    long double Value(int top, int bits = 64)
    {
        return std::ldexp(static_cast<long double>(Significand(bits)), top - 63) * (OneIn(2) ? -1 : 1);
    }
    long double AnyFinite()
    {
        if (OneIn(40))
            return OneIn(2) ? 0.0L : -0.0L;
        return Value(Between(-16445, 16383));
    }

private:
    std::mt19937_64 engine_;
};

// A double's midpoint: 54 significant bits, the last one set.
long double DoubleMidpoint(TDraw& d, int top)
{
    const std::uint64_t m = (d.Bits() >> 11) | (std::uint64_t(1) << 53) | 1;
    return std::ldexp(static_cast<long double>(m), top - 53);
}

struct TPair {
    long double a;
    long double b;
};

// Operand pairs for a product (divide: false) or quotient (true), drawn in
// turn from each kind, so that every kind has its share at any count.
TPair DrawPair(TDraw& d, long i, bool divide)
{
    const auto opposite = [divide](int top) { return divide ? -top : top; };
    switch (i % 8) {
    case 0:  // anywhere in the format
        return {d.AnyFinite(), d.AnyFinite()};
    case 1: {  // results spread over the whole range, overflow and underflow included
        const int ta = d.Between(-16445, 16383);
        const int tr = d.Between(-16520, 16400);
        const int tb = std::clamp(divide ? ta - tr : tr - ta, -16445, 16383);
        return {d.Value(ta, d.Between(1, 64)), d.Value(tb, d.Between(1, 64))};
    }
    case 2: {  // exact products of 65-68 bits: ties and near ties at 64
        const int ka = d.Between(2, 63);
        const int kb = std::clamp(d.Between(64, 68) - ka, 1, 64);
        return {d.Value(d.Between(-200, 200), ka), d.Value(d.Between(-200, 200), kb)};
    }
    case 3: {  // a result a hair from a double's midpoint, where the later store decides
        const long double target = DoubleMidpoint(d, d.Between(-1100, 1100));
        const long double b = d.OneIn(2) ? d.Value(d.Between(-60, 60)) : d.Value(d.Between(-60, 60), 53);
        return {divide ? target * b : target / b, b};
    }
    case 4: {  // at the top of the range: near 2^16384
        const int ta = d.Between(16000, 16383);
        const int top = d.Between(16382, 16384);
        const long double a = std::ldexp(static_cast<long double>(~d.Below(1 << 20)), ta - 63);
        const long double b = std::ldexp(static_cast<long double>(~d.Below(1 << 20)), opposite(top - ta) - 63);
        return {a, b};
    }
    case 5: {  // into the subnormals and past their end
        const int ta = d.Between(-16445, -1);
        const int top = d.Between(-16450, -16370);
        return {d.Value(ta, d.Between(1, 64)), d.Value(opposite(top - ta), d.Between(1, 64))};
    }
    case 6: {  // the calculation's own: a read value by a unit, 3e8 by a frequency, by 4
        const long double f = d.Value(d.Between(-1000, 1020), d.Between(1, 53));
        if (divide)
            return {d.OneIn(2) ? 300000000.0L : f,
                    d.OneIn(2) ? 4.0L : static_cast<long double>(static_cast<double>(f))};
        return {d.Value(d.Between(-1100, 1100)), d.OneIn(2) ? 1000.0L : 1000000.0L};
    }
    default: {  // zeros, and for a quotient a zero divisor
        const long double zero = d.OneIn(2) ? 0.0L : -0.0L;
        switch (d.Below(3)) {
        case 0:
            return {zero, d.AnyFinite()};
        case 1:
            return {d.AnyFinite(), zero};
        default:
            return {zero, zero};
        }
    }
    }
}

// A value to store: a double's tie and its neighbours at every scale the
// store meets, from past DBL_MAX down through the subnormals to zero.
long double DrawStored(TDraw& d, long i)
{
    switch (i % 6) {
    case 0:  // anywhere near the double range
        return d.Value(d.Between(-1200, 1100), d.Between(1, 64));
    case 1:
    case 2: {  // the tie of the double grid at that scale, and its neighbours
        const int top = d.Between(-1140, 1023);
        // The double's least bit weighs 2^(top-52), or 2^-1074 below the normals.
        const int ulp = std::max(top - 52, -1074);
        std::uint64_t m = d.Significand(64);
        const int below = ulp - (top - 63);  // rounding bits under the double's last
        if (below >= 64) {
            m = std::uint64_t(1) << 63;  // below half the least subnormal, or its half exactly
        } else {
            const std::uint64_t mask = (std::uint64_t(1) << below) - 1;
            m = (m & ~mask) | (std::uint64_t(1) << (below - 1));
        }
        const long double tie = std::ldexp(static_cast<long double>(m), top - 63);
        switch (d.Below(3)) {
        case 0:
            return tie;
        case 1:
            return std::nextafter(tie, 0.0L);
        default:
            return std::nextafter(tie, HUGE_VALL);
        }
    }
    case 3: {  // DBL_MAX, its half ulp, 2^1024 and around
        const std::uint64_t low[] = {0x3FF, 0x400, 0x401, 0x7FF, 0};
        const std::uint64_t m = 0xFFFFFFFFFFFFF800 | low[d.Below(5)];
        const long double x = std::ldexp(static_cast<long double>(m), 1024 - 64 + d.Between(-1, 1));
        return d.OneIn(2) ? x : -x;
    }
    case 4: {  // the calculation's own length: 3e8 / f / 4
        const double f = static_cast<double>(d.Value(d.Between(-1000, 1020), 53));
        return 300000000.0L / f / 4;
    }
    default:  // far outside the double range, and zeros
        return d.OneIn(10) ? 0.0L : d.AnyFinite();
    }
}

// ---- Texts ---------------------------------------------------------------

// The text of digits x 10^scale in the reader's grammar, with an exponent of
// at most 500: the point takes the rest.
std::string Place(TDraw& d, const std::string& digits, long scale)
{
    const long exponent = std::clamp(scale + d.Between(-30, 30), -500L, 500L);
    const long shift = scale - exponent;  // digits x 10^shift is the mantissa
    std::string mantissa;
    if (shift >= 0) {
        mantissa = digits + std::string(static_cast<std::size_t>(shift), '0');
    } else if (-shift < static_cast<long>(digits.size())) {
        mantissa = digits;
        mantissa.insert(digits.size() - static_cast<std::size_t>(-shift), 1, '.');
    } else {
        mantissa = "0." + std::string(static_cast<std::size_t>(-shift) - digits.size(), '0') + digits;
    }
    if (d.OneIn(8))
        mantissa.insert(0, "000");
    return (d.OneIn(2) ? "-" : "") + mantissa + "e" + std::to_string(exponent);
}

std::string RandomDigits(TDraw& d, int count)
{
    std::string s(1, static_cast<char>('1' + d.Below(9)));
    for (int k = 1; k < count; ++k)
        s += static_cast<char>('0' + d.Below(10));
    return s;
}

// Every digit of the midpoint above significand x 2^exponent: ties, and by
// a digit more or less, the texts just either side of one.
std::string Midpoint(TDraw& d, std::uint64_t significand, int exponent)
{
    mpz_class m;
    mpz_set_ui(m.get_mpz_t(), static_cast<unsigned long>(significand));
    m = 2 * m + 1;
    long scale = 0;
    const long e = exponent - 1;
    if (e >= 0) {
        mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<unsigned long>(e));
    } else {
        mpz_class five;
        mpz_ui_pow_ui(five.get_mpz_t(), 5, static_cast<unsigned long>(-e));
        m *= five;
        scale = e;
    }
    std::string digits = m.get_str();
    switch (d.Below(4)) {
    case 0:  // the tie itself
        break;
    case 1:  // above it
        digits += "0000000001";
        scale -= 10;
        break;
    default: {  // cut short, below it; with the last kept digit raised, above it
        const std::size_t keep = std::min(digits.size(), static_cast<std::size_t>(d.Between(20, 80)));
        scale += static_cast<long>(digits.size() - keep);
        digits.resize(keep);
        if (d.OneIn(2)) {
            int k = static_cast<int>(keep) - 1;
            for (; k >= 0 && digits[static_cast<std::size_t>(k)] == '9'; --k)
                digits[static_cast<std::size_t>(k)] = '0';
            if (k < 0)
                digits.insert(0, 1, '1');
            else
                ++digits[static_cast<std::size_t>(k)];
        }
    }
    }
    return Place(d, digits, scale);
}

std::string DrawText(TDraw& d, long i)
{
    switch (i % 5) {
    case 0:  // what people type: up to 19 digits, the reader's exact shortcut
        return Place(d, RandomDigits(d, d.Between(1, 19)), d.Between(-30, 10));
    case 1:  // longer than the shortcut takes, anywhere in the range
        return Place(d, RandomDigits(d, d.Between(20, 60)), d.Between(-4990, 4900));
    case 2:
    case 3: {  // ties between neighbours; now and then in the subnormals or at the top
        if (d.OneIn(50)) {
            // k x 2^-16445 for k of fewer than 64 bits, the subnormals.
            const int bits = d.Between(1, 63);
            return Midpoint(d, d.Significand(bits) >> (64 - bits), -16445);
        }
        return Midpoint(d, d.Significand(64), d.OneIn(50) ? d.Between(16300, 16320) : d.Between(-1200, 1100));
    }
    default:  // the largest value's half ulp: beyond it the read overflows
        return Midpoint(d, ~std::uint64_t(0) - d.Below(2), 16320);
    }
}

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// ---- The comparison --------------------------------------------------------

class TTally {
public:
    explicit TTally(const char* operation) : operation_(operation), start_(std::chrono::steady_clock::now()) {}

    void Differ(const std::string& what)
    {
        if (++differences_ <= 20)
            ADD_FAILURE() << operation_ << ": " << what;
    }
    void Count() { ++checked_; }

    ~TTally()
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        std::printf("%s: %ld checked, %ld differ, %.1f s\n", operation_, checked_, differences_, seconds);
        EXPECT_EQ(differences_, 0) << operation_;
    }

private:
    const char* operation_;
    std::chrono::steady_clock::time_point start_;
    long checked_ = 0;
    long differences_ = 0;
};

void CompareArithmetic(const char* operation, bool divide, std::uint64_t seed)
{
    TDraw d(seed);
    TTally tally(operation);
    const long n = CaseCount();
    for (long i = 0; i < n; ++i) {
        const TPair pair = DrawPair(d, i, divide);
        std::feclearexcept(FE_ALL_EXCEPT);
        const volatile long double a = pair.a;
        const volatile long double b = pair.b;
        const volatile long double hard = divide ? a / b : a * b;
        const TFault hardFault = FromFlags();

        const Extended sa = Soft(pair.a), sb = Soft(pair.b);
        const long double soft = Hard(divide ? sa / sb : sa * sb);
        const TFault softFault = FaultOf([&] {
            if (divide)
                vcl::FaultDivide(sa, sb);
            else
                vcl::FaultMultiply(sa, sb);
        });
        tally.Count();
        if (!SameBits(soft, hard) || softFault != hardFault)
            tally.Differ(Show(pair.a) + (divide ? " / " : " * ") + Show(pair.b) + ": x87 " + Show(hard) + " " +
                         Name(hardFault) + ", soft " + Show(soft) + " " + Name(softFault));
    }
}

TEST(ExtendedHardware, Multiply) { CompareArithmetic("multiply", false, 0x6D756C7469706C79); }

TEST(ExtendedHardware, Divide) { CompareArithmetic("divide", true, 0x6469766964650000); }

TEST(ExtendedHardware, StoreToDouble)
{
    TDraw d(0x73746F7265000000);
    TTally tally("store");
    const long n = CaseCount();
    for (long i = 0; i < n; ++i) {
        const long double x = DrawStored(d, i);
        std::feclearexcept(FE_ALL_EXCEPT);
        const volatile long double in = x;
        const volatile double hard = in;
        const TFault hardFault = FromFlags();

        const Extended s = Soft(x);
        const double soft = static_cast<double>(s);
        const TFault softFault = FaultOf([&] { vcl::StoreDouble(s); });
        tally.Count();
        if (!SameBits(soft, hard) || softFault != hardFault)
            tally.Differ(Show(x) + ": x87 " + Show(hard) + " " + Name(hardFault) + ", soft " + Show(soft) + " " +
                         Name(softFault));
    }
}

TEST(ExtendedHardware, ReadText)
{
    TDraw d(0x7265616400000000);
    TTally tally("read");
    const long n = std::max(CaseCount() / 10, 1L);
    for (long i = 0; i < n; ++i) {
        const std::string text = DrawText(d, i);
        const long double hard = strtold_l(text.c_str(), nullptr, CLocale());
        long double soft = 0;
        const TFault softFault = FaultOf([&] { soft = Hard(StrToFloat(text, '.')); });
        const TFault hardFault = std::isinf(hard) ? TFault::Overflow : TFault::None;
        tally.Count();
        if (softFault != hardFault || (softFault == TFault::None && !SameBits(soft, hard)))
            tally.Differ(text.substr(0, 200) + (text.size() > 200 ? "..." : "") + ": strtold " + Show(hard) +
                         ", soft " + Show(soft) + " " + Name(softFault));
    }
}

}  // namespace
