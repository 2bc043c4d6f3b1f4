#include "vcl/rtl/FloatText.h"

#include <algorithm>
#include <array>
#include <utility>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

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

#ifdef _WIN32
// mingw has no strtold_l, and its strtold expects the C runtime's current
// decimal point: the normal form is written with that point instead.
const char* NormalPoint() { return std::localeconv()->decimal_point; }
long double ReadNormal(const std::string& normal) { return std::strtold(normal.c_str(), nullptr); }
#else
// A C locale of our own: the toolkit sets the global one from the user's
// environment, and strtold would then expect the user's separator.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

const char* NormalPoint() { return "."; }
long double ReadNormal(const std::string& normal) { return strtold_l(normal.c_str(), nullptr, CLocale()); }
#endif

// Scientific digits of |value|: "d.ddd" with `precision` digits after the point.
// Returns the digits without the point and sets the decimal exponent of d.
std::string ScientificDigits(long double value, int precision, int& exponent10)
{
    char small[64];
    std::string large;
    char* first = small;
    std::size_t size = sizeof small;
    if (precision + 16 > static_cast<int>(sizeof small)) {
        large.resize(static_cast<std::size_t>(precision) + 16);
        first = large.data();
        size = large.size();
    }
    std::to_chars_result r;
    // The double path is several times faster, and every length we print is a double.
    const double asDouble = static_cast<double>(value);
    if (static_cast<long double>(asDouble) == value)
        r = std::to_chars(first, first + size, asDouble, std::chars_format::scientific, precision);
    else
        r = std::to_chars(first, first + size, value, std::chars_format::scientific, precision);
    const char* e = std::find(first, r.ptr, 'e');
    std::string digits;
    digits.reserve(static_cast<std::size_t>(precision) + 1);
    digits += first[0];
    if (e > first + 1)
        digits.append(first + 2, static_cast<std::size_t>(e - (first + 2)));
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent10);
    return digits;
}

// How many significant decimal digits the exact expansion of |value| can have.
int ExactDigitBound(long double value, int exponent10)
{
    int e2 = 0;
    const long double m = std::frexp(value, &e2);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
    int lowBit = e2 - 64;
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++lowBit;
    }
    // 2^-k has exactly k decimal places, so the last digit sits at 10^lowBit.
    return lowBit >= 0 ? exponent10 + 1 : exponent10 - lowBit + 1;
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

constexpr long double PowerOfTen(int n)
{
    long double p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

template <std::size_t... I>
constexpr auto MakePowers(std::index_sequence<I...>)
{
    return std::array<long double, sizeof...(I)>{PowerOfTen(static_cast<int>(I))...};
}

constexpr auto Powers = MakePowers(std::make_index_sequence<ExactPowers + 1>());

// The exact-operand shortcut: with at most 19 significant digits the mantissa
// is an exact extended value, and so is 10^k for k <= 27; one multiplication
// or division of exact operands is correctly rounded.
std::optional<long double> ConvertShort(const TScannedFloat& scanned)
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
    long double value = static_cast<long double>(mantissa);
    if (mantissa != 0) {
        if (exponent > ExactPowers || exponent < -ExactPowers)
            return std::nullopt;
        value = exponent >= 0 ? value * Powers[static_cast<std::size_t>(exponent)]
                              : value / Powers[static_cast<std::size_t>(-exponent)];
    }
    return scanned.negative ? -value : value;
}

}  // namespace

long double ConvertScanned(const TScannedFloat& scanned)
{
    if (const auto value = ConvertShort(scanned))
        return *value;
    std::string normal;
    normal.reserve(scanned.intDigits.size() + scanned.fracDigits.size() + 12);
    if (scanned.negative)
        normal += '-';
    normal += scanned.intDigits.empty() ? std::string_view("0") : scanned.intDigits;
    if (!scanned.fracDigits.empty()) {
        normal += NormalPoint();
        normal += scanned.fracDigits;
    }
    normal += 'e';
    normal += std::to_string(scanned.exponent);
    return ReadNormal(normal);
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
bool RoundShortest(long double magnitude, int precision, TDecimalDigits& result)
{
    const double asDouble = static_cast<double>(magnitude);
    if (precision < 15 || static_cast<long double>(asDouble) != magnitude ||
        asDouble < std::numeric_limits<double>::min())
        return false;
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, asDouble, std::chars_format::scientific);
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

}  // namespace

TDecimalDigits RoundToDigits(long double value, int precision)
{
    TDecimalDigits result;
    result.negative = std::signbit(value) && value != 0;
    if (value == 0)
        return result;
    const long double magnitude = std::fabs(value);
    if (RoundShortest(magnitude, precision, result))
        return result;

    // Two more digits than asked, correctly rounded, decide every case but one:
    // when they read "50" the exact value may lie on either side of the tie.
    int exponent10 = 0;
    std::string digits = ScientificDigits(magnitude, precision + 1, exponent10);
    const auto keep = static_cast<std::size_t>(precision);
    bool up = digits[keep] >= '5';
    if (digits[keep] == '5' && digits[keep + 1] == '0') {
        const int bound = ExactDigitBound(magnitude, exponent10);
        if (bound > precision + 2) {
            int exponentExact = 0;
            const std::string exact = ScientificDigits(magnitude, bound - 1, exponentExact);
            // Below the tie when digit precision+1 is a 4 (the "50" was rounded up).
            up = exact[keep] == '5';
        }
        // Otherwise the two extra digits are exact: an exact tie, which goes up.
    }
    StoreRounded(digits.data(), precision, up, exponent10, result);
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
