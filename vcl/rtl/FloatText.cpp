#include "vcl/rtl/FloatText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vcl {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TakeDigits(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

void SkipSpaces(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
}

}  // namespace

std::optional<TScannedFloat> ScanFloat(std::string_view text, char decimalSeparator)
{
    TScannedFloat result;
    std::size_t pos = 0;
    SkipSpaces(text, pos);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        result.negative = text[pos] == '-';
        ++pos;
    }
    result.intDigits = TakeDigits(text, pos);
    bool separator = false;
    if (pos < text.size() && text[pos] == decimalSeparator) {
        separator = true;
        ++pos;
        result.fracDigits = TakeDigits(text, pos);
    }
    if (result.intDigits.empty() && result.fracDigits.empty() && !separator)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negativeExponent = text[pos] == '-';
            ++pos;
        }
        int exponent = 0;
        while (exponent < 500 && pos < text.size() && IsDigit(text[pos]))
            exponent = exponent * 10 + (text[pos++] - '0');
        result.exponent = negativeExponent ? -exponent : exponent;
    }
    SkipSpaces(text, pos);
    if (pos != text.size())
        return std::nullopt;
    return result;
}

namespace {

// Powers of ten that the extended format holds exactly (5^27 < 2^64).
constexpr int ExactPowers = 27;

#ifdef VCL_SOFT_EXTENDED
// Made once: each Compose is a call into MPFR.
const Extended& PowerOfTen(int n)
{
    static const auto powers = [] {
        std::array<Extended, ExactPowers + 1> p{};
        std::uint64_t five = 1;
        for (int i = 0; i <= ExactPowers; ++i, five *= 5)
            p[static_cast<std::size_t>(i)] = Compose(false, five, i);
        return p;
    }();
    return powers[static_cast<std::size_t>(n)];
}
#else
// A constant table: a guarded static costs the short path a third of its time.
constexpr auto Powers = [] {
    std::array<Extended, ExactPowers + 1> p{};
    Extended power = 1;
    for (auto& entry : p) {
        entry = power;
        power *= 10;
    }
    return p;
}();

constexpr Extended PowerOfTen(int n) { return Powers[static_cast<std::size_t>(n)]; }
#endif

// The exact-operand shortcut: with at most 19 significant digits the mantissa
// is an exact extended value, and so is 10^k for k <= 27; one multiplication
// or division of exact operands is correctly rounded.
std::optional<Extended> ConvertShort(const TScannedFloat& scanned)
{
    std::uint64_t mantissa = 0;
    int digits = 0;
    int exponent = scanned.exponent - static_cast<int>(scanned.fracDigits.size());
    for (const std::string_view part : {scanned.intDigits, scanned.fracDigits}) {
        for (const char c : part) {
            if (digits == 0 && c == '0')
                continue;
            if (++digits > 19)
                return std::nullopt;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    Extended value = mantissa;
    if (mantissa != 0) {
        if (exponent > ExactPowers || exponent < -ExactPowers)
            return std::nullopt;
        value = exponent >= 0 ? value * PowerOfTen(exponent) : value / PowerOfTen(-exponent);
    }
    return scanned.negative ? -value : value;
}

}  // namespace

Extended ConvertScanned(const TScannedFloat& scanned)
{
    if (const auto value = ConvertShort(scanned))
        return *value;
    std::string digits;
    digits.reserve(scanned.intDigits.size() + scanned.fracDigits.size());
    digits += scanned.intDigits;
    digits += scanned.fracDigits;
    // Zeros at either end only move the exponent; the reader need not see them.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        const Extended zero = 0;
        return scanned.negative ? -zero : zero;
    }
    const std::size_t last = digits.find_last_not_of('0');
    const long long exponent = static_cast<long long>(scanned.exponent) -
                               static_cast<long long>(scanned.fracDigits.size()) +
                               static_cast<long long>(digits.size() - 1 - last);
    return ReadDecimal(scanned.negative, std::string_view(digits).substr(first, last + 1 - first), exponent);
}

namespace {

// Keeps the first `keep` digits, one unit larger when `up`, and stores them
// without trailing zeros: value = 0.digits x 10^(exponent10 + 1).
void StoreRounded(char* digits, int keep, bool up, int exponent10, TDecimalDigits& result)
{
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // 99...9 + 1: one digit more, and the zeros after it go below.
            digits[0] = '1';
            ++exponent10;
        }
    }
    while (keep > 0 && digits[keep - 1] == '0')
        --keep;
    result.digits.assign(digits, static_cast<std::size_t>(keep));
    result.exponent = exponent10 + 1;
}

// The shortest digits that read back as the same double: every decimal of
// their length or less that lies between them and the exact value would read
// back too, so no rounding boundary of `precision` digits separates the two.
// The one case left open is the boundary itself, a tie: precision+1 digits
// ending in 5, which can stand for an exact value on either side of it.
#ifdef QW_NO_FLOAT_TO_CHARS
// Without the C++ library's shortest conversion the exact digits are taken
// every time; this path only gets to the same digits sooner.
bool RoundShortest(double, int, TDecimalDigits&) { return false; }
#else
bool RoundShortest(double magnitude, int precision, TDecimalDigits& result)
{
    if (precision < 15)
        return false;
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const char* e = std::find(buffer, r.ptr, 'e');
    char digits[20];
    int n = 0;
    digits[n++] = buffer[0];
    for (const char* p = buffer + 2; p < e; ++p)
        digits[n++] = *p;
    int exponent10 = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent10);
    if (n <= precision) {
        StoreRounded(digits, n, false, exponent10, result);
        return true;
    }
    if (n == precision + 1 && digits[precision] == '5')
        return false;
    StoreRounded(digits, precision, digits[precision] >= '5', exponent10, result);
    return true;
}
#endif

// Every decimal digit of significand x 2^exponent, exactly: the integer
// significand x 2^exponent, or significand x 5^-exponent scaled by
// 10^exponent, held in base 10^9. Sets the decimal exponent of the first
// digit, d.ddd x 10^exponent10. At most some 11,500 digits (an extended
// subnormal); a double needs at most 767.
std::string ExactDigits(std::uint64_t significand, int exponent, int& exponent10)
{
    constexpr std::uint32_t Base = 1000000000;
    std::vector<std::uint32_t> limbs;  // least significant first
    for (std::uint64_t rest = significand; rest != 0; rest /= Base)
        limbs.push_back(static_cast<std::uint32_t>(rest % Base));
    // Factors below 2^31 keep limb x factor + carry within 64 bits.
    const auto multiply = [&limbs](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t x = std::uint64_t(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(x % Base);
            carry = x / Base;
        }
        for (; carry != 0; carry /= Base)
            limbs.push_back(static_cast<std::uint32_t>(carry % Base));
    };
    int scale = 0;
    if (exponent >= 0) {
        for (int left = exponent; left > 0; left -= 30)
            multiply(std::uint32_t(1) << std::min(left, 30));
    } else {
        constexpr std::uint32_t Pow5[] = {1,     5,      25,      125,     625,      3125,      15625,
                                          78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};
        for (int left = -exponent; left > 0; left -= 13)
            multiply(Pow5[std::min(left, 13)]);
        scale = exponent;
    }
    std::string digits = std::to_string(limbs.back());
    digits.reserve(digits.size() + 9 * (limbs.size() - 1));
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        char group[9];
        std::uint32_t limb = limbs[i];
        for (int k = 8; k >= 0; --k, limb /= 10)
            group[k] = static_cast<char>('0' + limb % 10);
        digits.append(group, sizeof group);
    }
    exponent10 = scale + static_cast<int>(digits.size()) - 1;
    return digits;
}

}  // namespace

TDecimalDigits RoundToDigits(const Extended& value, int precision)
{
    TDecimalDigits result;
    result.negative = SignBit(value) && value != 0;
    if (value == 0)
        return result;
    // A double's shortest digits need it to be normal.
    if (const auto asDouble = ExactDouble(value);
        asDouble && std::fabs(*asDouble) >= DBL_MIN && RoundShortest(std::fabs(*asDouble), precision, result))
        return result;

    // With every digit at hand, ties away from zero need only the first
    // digit dropped: 5 or more rounds up, whatever follows.
    const TExtendedParts parts = Decompose(value);
    int exponent10 = 0;
    std::string digits = ExactDigits(parts.significand, parts.exponent, exponent10);
    const auto keep = static_cast<std::size_t>(precision);
    if (digits.size() <= keep)
        StoreRounded(digits.data(), static_cast<int>(digits.size()), false, exponent10, result);
    else
        StoreRounded(digits.data(), precision, digits[keep] >= '5', exponent10, result);
    return result;
}

std::string FormatGeneral(const TDecimalDigits& d, int precision, char decimalSeparator)
{
    if (d.digits.empty())
        return "0";
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    // Sized for the longest form: sign, "0,", three zeros, the digits; or an exponent.
    std::string out(static_cast<std::size_t>(std::max(n, e)) + 16, '\0');
    char* p = out.data();
    if (d.negative)
        *p++ = '-';
    const char* digits = d.digits.data();
    if (e >= -3 && e <= precision) {
        if (e <= 0) {
            *p++ = '0';
            *p++ = decimalSeparator;
            p = std::fill_n(p, -e, '0');
            p = std::copy_n(digits, n, p);
        } else if (n <= e) {
            p = std::copy_n(digits, n, p);
            p = std::fill_n(p, e - n, '0');
        } else {
            p = std::copy_n(digits, e, p);
            *p++ = decimalSeparator;
            p = std::copy_n(digits + e, n - e, p);
        }
    } else {
        *p++ = digits[0];
        if (n > 1) {
            *p++ = decimalSeparator;
            p = std::copy_n(digits + 1, n - 1, p);
        }
        *p++ = 'E';
        p = std::to_chars(p, out.data() + out.size(), e - 1).ptr;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

}  // namespace vcl
