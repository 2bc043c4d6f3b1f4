#include "tests/reference/ExactQuarterWave.h"

#include <gmpxx.h>

#include <cstddef>
#include <string>

namespace reference {
namespace {

// value = (negative ? -1 : 1) * mantissa * 2^exponent; mantissa == 0 is a
// signed zero.
struct Binary {
    bool negative = false;
    mpz_class mantissa;
    long exponent = 0;
};

struct Format {
    unsigned long precision;  // significand bits, hidden bit included
    long maxExponent;         // largest finite value is below 2^(maxExponent + 1)
    long minLsbExponent;      // weight of the least significant bit of the smallest subnormal
};

constexpr Format Extended{64, 16383, -16382 - 63};
constexpr Format Double{53, 1023, -1022 - 52};

mpz_class Pow(unsigned long base, unsigned long exponent)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), base, exponent);
    return r;
}

mpz_class Shifted(const mpz_class& v, long bits)
{
    mpz_class r;
    if (bits >= 0)
        mpz_mul_2exp(r.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(bits));
    else
        mpz_fdiv_q_2exp(r.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(-bits));
    return r;
}

long BitLength(const mpz_class& v) { return static_cast<long>(mpz_sizeinbase(v.get_mpz_t(), 2)); }

// Round the exact value num/den (both >= 0, den > 0) to nearest, ties to even,
// into the given format. nullopt means the rounded value overflows.
std::optional<Binary> Round(bool negative, const mpz_class& num, const mpz_class& den, const Format& format)
{
    Binary out;
    out.negative = negative;
    if (num == 0)
        return out;

    // floor(log2(num/den)) is one of two neighbours of the bit-length difference.
    long top = BitLength(num) - BitLength(den);
    const bool below = top >= 0 ? num < Shifted(den, top) : Shifted(num, -top) < den;
    if (below)
        --top;

    long lsb = top - static_cast<long>(format.precision) + 1;
    if (lsb < format.minLsbExponent)
        lsb = format.minLsbExponent;

    const mpz_class scaledNum = lsb < 0 ? Shifted(num, -lsb) : num;
    const mpz_class scaledDen = lsb > 0 ? Shifted(den, lsb) : den;
    mpz_class quotient, remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaledNum.get_mpz_t(), scaledDen.get_mpz_t());
    const int half = mpz_cmp(mpz_class(remainder * 2).get_mpz_t(), scaledDen.get_mpz_t());
    if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t())))
        ++quotient;

    if (quotient != 0 && lsb + BitLength(quotient) - 1 > format.maxExponent)
        return std::nullopt;
    out.mantissa = quotient;
    out.exponent = quotient == 0 ? 0 : lsb;
    return out;
}

// Exact value of x * factorNum / factorDen, rounded into format.
std::optional<Binary> Rescale(const Binary& x, const mpz_class& factorNum, const mpz_class& factorDen,
                              const Format& format)
{
    mpz_class num = x.mantissa * factorNum;
    mpz_class den = factorDen;
    if (x.exponent >= 0)
        num = Shifted(num, x.exponent);
    else
        den = Shifted(den, -x.exponent);
    return Round(x.negative, num, den, format);
}

struct Decimal {
    bool negative = false;
    mpz_class digits;
    long exponent = 0;  // value = digits * 10^exponent
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<Decimal> ReadNumber(const std::string& text, char sep)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;

    Decimal out;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        out.negative = text[i++] == '-';

    std::string digits;
    long fractionDigits = 0;
    bool haveMantissa = false;
    for (; i < n && IsDigit(text[i]); ++i) {
        digits += text[i];
        haveMantissa = true;
    }
    if (i < n && text[i] == sep) {
        haveMantissa = true;
        for (++i; i < n && IsDigit(text[i]); ++i) {
            digits += text[i];
            ++fractionDigits;
        }
    }
    if (!haveMantissa)
        return std::nullopt;

    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        // The cap is part of the accepted language: "1e5000" must be rejected.
        for (; i < n && IsDigit(text[i]) && exponent < 500; ++i)
            exponent = exponent * 10 + (text[i] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }

    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;

    if (!digits.empty())
        mpz_set_str(out.digits.get_mpz_t(), digits.c_str(), 10);
    out.exponent = exponent - fractionDigits;
    return out;
}

std::optional<Binary> ToExtended(const Decimal& d)
{
    if (d.exponent >= 0)
        return Round(d.negative, d.digits * Pow(10, static_cast<unsigned long>(d.exponent)), 1, Extended);
    return Round(d.negative, d.digits, Pow(10, static_cast<unsigned long>(-d.exponent)), Extended);
}

std::string Write(const Binary& value, char sep)
{
    if (value.mantissa == 0)
        return "0";

    // value = whole * 10^scale exactly.
    mpz_class whole;
    long scale = 0;
    if (value.exponent >= 0) {
        whole = Shifted(value.mantissa, value.exponent);
    } else {
        whole = value.mantissa * Pow(5, static_cast<unsigned long>(-value.exponent));
        scale = value.exponent;
    }

    const long length = static_cast<long>(whole.get_str().size());
    if (length > 15) {
        const mpz_class unit = Pow(10, static_cast<unsigned long>(length - 15));
        mpz_class kept, dropped;
        mpz_tdiv_qr(kept.get_mpz_t(), dropped.get_mpz_t(), whole.get_mpz_t(), unit.get_mpz_t());
        if (dropped * 2 >= unit)
            ++kept;  // ties away from zero
        whole = kept;
        scale += length - 15;
    }

    std::string digits = whole.get_str();
    const long exponent = scale + static_cast<long>(digits.size());  // 0.d1d2... * 10^exponent
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string out = value.negative ? "-" : "";
    if (exponent >= -3 && exponent <= 15) {
        if (exponent <= 0) {
            out += '0';
            out += sep;
            out.append(static_cast<std::size_t>(-exponent), '0');
            out += digits;
        } else {
            const std::size_t intDigits = static_cast<std::size_t>(exponent);
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
            } else {
                out.append(digits, 0, intDigits);
                out += sep;
                out.append(digits, intDigits, std::string::npos);
            }
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += sep;
            out.append(digits, 1, std::string::npos);
        }
        out += 'E';
        const long shown = exponent - 1;
        if (shown < 0)
            out += '-';
        out += std::to_string(shown < 0 ? -shown : shown);
    }
    return out;
}

}  // namespace

std::optional<std::string> ExactQuarterWave(const std::string& frequencyText, const std::string& unitText, char sep)
{
    unsigned long multiplier;
    if (unitText == "\xEA\xC3\xF6")
        multiplier = 1000;
    else if (unitText == "\xCC\xC3\xF6")
        multiplier = 1000000;
    else
        return std::nullopt;

    const std::optional<Decimal> number = ReadNumber(frequencyText, sep);
    if (!number)
        return std::nullopt;
    const std::optional<Binary> value = ToExtended(*number);
    if (!value)
        return std::nullopt;

    const std::optional<Binary> product = Rescale(*value, multiplier, 1, Extended);
    if (!product)
        return std::nullopt;
    const std::optional<Binary> frequency = Rescale(*product, 1, 1, Double);
    if (!frequency || frequency->mantissa == 0)
        return std::nullopt;

    // 300000000 / (m * 2^e) as a ratio of integers.
    mpz_class num = 300000000;
    mpz_class den = frequency->mantissa;
    if (frequency->exponent >= 0)
        den = Shifted(den, frequency->exponent);
    else
        num = Shifted(num, -frequency->exponent);
    const std::optional<Binary> quotient = Round(frequency->negative, num, den, Extended);
    if (!quotient)
        return std::nullopt;
    const std::optional<Binary> quarter = Rescale(*quotient, 1, 4, Extended);
    if (!quarter)
        return std::nullopt;
    const std::optional<Binary> length = Rescale(*quarter, 1, 1, Double);
    if (!length)
        return std::nullopt;

    return Write(*length, sep);
}

}  // namespace reference
