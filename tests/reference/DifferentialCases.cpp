#include "tests/reference/DifferentialCases.h"

#include <gmpxx.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace differential {
namespace {

const std::string KHz = "\xEA\xC3\xF6";  // кГц
const std::string MHz = "\xCC\xC3\xF6";  // МГц

// Own mapping from the engine's output: the standard distributions differ
// between libraries, and the same inputs must be generated everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t Below(std::uint64_t n)
    {
        const std::uint64_t reject = (0 - n) % n;
        std::uint64_t x;
        do
            x = engine_();
        while (x < reject);
        return x % n;
    }
    long Between(long lo, long hi) { return lo + static_cast<long>(Below(static_cast<std::uint64_t>(hi - lo + 1))); }
    bool OneIn(std::uint64_t n) { return Below(n) == 0; }
    template <class T>
    const T& Pick(const std::vector<T>& v)
    {
        return v[Below(v.size())];
    }

    std::string Digits(std::size_t count)
    {
        std::string s;
        for (std::size_t i = 0; i < count; ++i)
            s += static_cast<char>('0' + Below(10));
        return s;
    }
    std::string LeadingDigits(std::size_t count)
    {  // no leading zero
        if (count == 0)
            return "";
        const char first = static_cast<char>('1' + Below(9));
        return first + Digits(count - 1);
    }
    std::string Spaces() { return std::string(OneIn(2) ? 0 : Below(4), ' '); }
    // One draw per statement: C++ leaves the evaluation order of + operands open.
    std::string Padded(const std::string& middle)
    {
        const std::string lead = Spaces();
        return lead + middle + Spaces();
    }
    std::string Sign()
    {
        switch (Below(6)) {
        case 0:
            return "-";
        case 1:
            return "+";
        default:
            return "";
        }
    }
    const std::string& Unit() { return OneIn(2) ? KHz : MHz; }

private:
    std::mt19937_64 engine_;
};

// GMP's unsigned long is 32 bits on armhf: a 64-bit value goes in and out in halves.
mpz_class FromU64(std::uint64_t v)
{
    mpz_class r = static_cast<unsigned long>(v >> 32);
    r <<= 32;
    return r + static_cast<unsigned long>(v & 0xFFFFFFFF);
}

std::uint64_t ToU64(const mpz_class& v)
{
    const mpz_class high = v >> 32;
    const mpz_class low = v - (high << 32);
    return std::uint64_t(high.get_ui()) << 32 | low.get_ui();
}

// value = digits * 10^exponent
struct Decimal {
    std::string digits;
    long exponent = 0;
};

Decimal ExactDecimal(double x)
{
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(x), &binaryExponent);
    mpz_class v = FromU64(static_cast<std::uint64_t>(std::ldexp(fraction, 53)));
    binaryExponent -= 53;
    Decimal d;
    if (binaryExponent >= 0) {
        v <<= binaryExponent;
    } else {
        mpz_class five;
        mpz_ui_pow_ui(five.get_mpz_t(), 5, static_cast<unsigned long>(-binaryExponent));
        v *= five;
        d.exponent = binaryExponent;
    }
    d.digits = v.get_str();
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

Decimal FromInteger(const mpz_class& v, long exponent) { return {v.get_str(), exponent}; }

double Step(double x, long ulps)
{
    for (; ulps > 0; --ulps)
        x = std::nextafter(x, HUGE_VAL);
    for (; ulps < 0; ++ulps)
        x = std::nextafter(x, -HUGE_VAL);
    return x;
}

std::string ExponentText(Random& r, long exponent)
{
    std::string s = r.OneIn(2) ? "e" : "E";
    if (exponent < 0)
        s += '-';
    else if (r.OneIn(3))
        s += '+';
    s += std::string(r.OneIn(4) ? r.Below(4) : 0, '0');
    return s + std::to_string(exponent < 0 ? -exponent : exponent);
}

// Writes the decimal in one of several equivalent shapes; unless exact, the
// digits may also be cut short.
std::string Render(Random& r, const std::string& sign, Decimal d, char sep, bool exact = false)
{
    if (!exact && r.OneIn(3) && d.digits.size() > 17) {  // cut short: a nearby value
        const std::size_t keep = 17 + r.Below(d.digits.size() - 16);
        d.exponent += static_cast<long>(d.digits.size() - keep);
        d.digits.resize(keep);
    }
    const long length = static_cast<long>(d.digits.size());
    std::string body;
    if (r.OneIn(3) && d.exponent <= 0 && d.exponent > -80) {  // fixed, no exponent
        const long intDigits = length + d.exponent;
        if (intDigits > 0)
            body = d.digits.substr(0, intDigits) + sep + d.digits.substr(intDigits);
        else
            body = std::string(r.OneIn(2) ? "0" : "") + sep + std::string(-intDigits, '0') + d.digits;
        if (r.OneIn(4))
            body += std::string(r.Below(3), '0');
    } else if (r.OneIn(3) && d.exponent >= 0 && d.exponent < 30) {  // integer
        body = d.digits + std::string(d.exponent, '0');
        if (r.OneIn(4))
            body = "0" + body;
        if (r.OneIn(4))
            body += sep;
    } else {  // separator anywhere, exponent compensates
        const long point = static_cast<long>(r.OneIn(2) ? 1 : r.Below(d.digits.size() + 1));
        body = d.digits.substr(0, point);
        if (point < length || r.OneIn(2))
            body += sep + d.digits.substr(point);
        body += ExponentText(r, d.exponent + length - point);
    }
    return r.Padded(sign + body);
}

class Generator {
public:
    explicit Generator(char sep) : r_(0x5157'2D4C'454E'4754ull), sep_(sep), other_(sep == ',' ? '.' : ',') {}

    std::vector<Case> All(long total)
    {
        std::vector<Case> cases;
        cases.reserve(static_cast<std::size_t>(total) + 10);
        long shares = 0;
        auto run = [&](const char* category, long share, std::string (Generator::*make)(std::string&)) {
            long count = std::max(1L, (share * total + DefaultCases / 2) / DefaultCases);
            shares += share;
            if (shares == DefaultCases)  // the last one: what rounding left over, so that total is what is made
                count = std::max(1L, total - static_cast<long>(cases.size()));
            for (long i = 0; i < count; ++i) {
                std::string unit = r_.Unit();
                std::string text = (this->*make)(unit);
                cases.push_back({category, text, unit});
            }
        };
        run("plain", 3000, &Generator::Plain);
        run("long mantissa", 2000, &Generator::LongMantissa);
        run("mantissa shapes", 1500, &Generator::Shapes);
        run("exponent cap", 2500, &Generator::ExponentCap);
        run("fixed/scientific switch", 2500, &Generator::Switch);
        run("double range", 2500, &Generator::DoubleRange);
        run("ties", 2500, &Generator::Ties);
        run("separator and junk", 3000, &Generator::Junk);
        run("units", 1500, &Generator::Units);
        run("grammar fuzz", 2500, &Generator::Fuzz);
        return cases;
    }

private:
    std::string Plain(std::string&)
    {
        std::string body = r_.OneIn(5) ? std::string(r_.Below(3), '0') : "";
        body += r_.LeadingDigits(r_.Below(13));
        if (body.empty() || r_.OneIn(2))
            body += sep_ + r_.Digits(r_.Below(13));
        if (r_.OneIn(3))
            body += ExponentText(r_, r_.Between(-20, 20));
        return r_.Padded(r_.Sign() + body);
    }

    std::string LongMantissa(std::string&)
    {
        const std::string digits = r_.LeadingDigits(20 + r_.Below(41));
        const std::size_t point = r_.Below(digits.size() + 1);
        std::string body = digits.substr(0, point) + sep_ + digits.substr(point);
        if (r_.OneIn(2))
            body += ExponentText(r_, r_.Between(-40, 40));
        return r_.Padded(r_.Sign() + body);
    }

    std::string Shapes(std::string&)
    {
        static const std::vector<std::string> wholes = {"", "", "0", "00", "5", "7", "12", "000145"};
        static const std::vector<std::string> fractions = {"", "", "0", "5", "25", "000", "0001"};
        static const std::vector<std::string> exponents = {"",   "",    "e",   "E",   "e+",   "e-",  "E-",
                                                           "e0", "E00", "e+3", "e-3", "e003", "e-06"};
        std::string body = r_.Pick(wholes);
        if (body.empty() || r_.OneIn(2))
            body += sep_ + r_.Pick(fractions);
        body += r_.Pick(exponents);
        return r_.Padded(r_.Sign() + body);
    }

    std::string ExponentCap(std::string&)
    {
        static const std::vector<long> values = {49,   50,   499,  500,  501,  509,  999,   1000, 4932,
                                                 4933, 4950, 4951, 4999, 5000, 5001, 49999, 99999};
        const long value = r_.OneIn(4) ? r_.Between(0, 9999) : r_.Pick(values);
        const bool negative = r_.OneIn(2);
        std::string exponent = r_.OneIn(2) ? "e" : "E";
        exponent += negative ? "-" : r_.OneIn(2) ? "+" : "";
        exponent += std::string(r_.OneIn(2) ? r_.Below(12) : 0, '0') + std::to_string(value);
        const std::string digits = r_.LeadingDigits(1 + r_.Below(6));
        std::string mantissa;
        if (value <= 6000 && !r_.OneIn(3)) {
            // Bring the whole value back near 1 Hz..1 THz, so only the exponent
            // reading decides whether this is a number.
            const long target = r_.Between(-8, 8);
            if (negative) {
                const long zeros = value + target;
                mantissa = digits + std::string(zeros > 0 ? zeros : 0, '0');
                if (r_.OneIn(2))
                    mantissa += sep_;
            } else {
                const long zeros = value - static_cast<long>(digits.size()) - target;
                mantissa = std::string("0") + sep_ + std::string(zeros > 0 ? zeros : 0, '0') + digits;
            }
        } else {
            mantissa = digits.substr(0, 1) + (digits.size() > 1 ? sep_ + digits.substr(1) : "");
        }
        return r_.Padded(r_.Sign() + mantissa + exponent);
    }

    // A frequency near the one that gives length L, written exactly.
    std::string ForLength(double length, const std::string& unit, long frequencyUlps)
    {
        const double frequency = Step(75000000.0 / length, frequencyUlps);
        Decimal d = ExactDecimal(frequency);
        d.exponent -= unit == KHz ? 3 : 6;
        return Render(r_, frequency < 0 ? "-" : r_.OneIn(4) ? "+" : "", d, sep_);
    }

    std::string Switch(std::string& unit)
    {
        static const std::vector<double> edges = {1e-4, 1e15, 1e-3, 1e-5, 1e14, 1e16};
        double length = r_.OneIn(3) ? r_.Pick(edges) : r_.OneIn(2) ? 1e-4 : 1e15;
        switch (r_.Below(4)) {
        case 0:
            length = Step(length, r_.Between(-3, 3));
            break;
        case 1:
            length = Step(length, r_.Between(-60, 60));
            break;
        case 2:
            length *= 1 + r_.Between(-100, 100) * 1e-16;
            break;
        default:
            length = length == 1e15 ? 999999999999999.5 : 9.999999999999995e-5;
            break;
        }
        if (r_.OneIn(4))
            length = -length;
        return ForLength(length, unit, r_.Between(-2, 2));
    }

    std::string DoubleRange(std::string& unit)
    {
        const long shift = unit == KHz ? 3 : 6;
        const std::string sign = r_.OneIn(4) ? "-" : "";
        switch (r_.Below(5)) {
        case 0: {  // L near DBL_MAX: f near 4.172e-301 Hz
            const double length = r_.OneIn(2) ? Step(DBL_MAX, -r_.Between(0, 2000))
                                              : DBL_MAX * (1 - static_cast<double>(r_.Below(100000)) * 1e-15);
            return ForLength(sign.empty() ? length : -length, unit, r_.Between(-3, 3));
        }
        case 1: {  // f near DBL_MAX
            Decimal d = ExactDecimal(Step(DBL_MAX, -r_.Between(0, 50)));
            d.exponent -= shift;
            return Render(r_, sign, d, sep_);
        }
        case 2: {  // f around the rounding edge DBL_MAX + ulp/2 = 2^1024 - 2^970
            mpz_class edge = (mpz_class(1) << 1024) - (mpz_class(1) << 970);
            const long steps = r_.Between(-3, 3);
            edge += steps * (mpz_class(1) << (970 - r_.Below(60)));
            return Render(r_, sign, FromInteger(edge, -shift), sep_, true);
        }
        case 3: {  // f subnormal or tiny normal
            const double f = r_.OneIn(2) ? std::ldexp(static_cast<double>(1 + r_.Below(1000)), -1074)
                                         : Step(DBL_MIN, r_.Between(-5, 5));
            Decimal d = ExactDecimal(f);
            d.exponent -= shift;
            return Render(r_, sign, d, sep_);
        }
        default: {  // short texts at the extremes of both formats
            static const std::vector<std::string> texts = {"4,172013484701003e-",
                                                           "4,1720134847010034e-",
                                                           "4,17201348470100306e-",
                                                           "1,7976931348623157e",
                                                           "1,797693134862315807e",
                                                           "1,7976931348623159e",
                                                           "2,47e-",
                                                           "4,9406564584124654e-",
                                                           "1,18973149535723176502e",
                                                           "3,6451995318824746e-"};
            static const std::vector<long> exponents = {301, 308, 324, 4932, 4951};
            std::string text = r_.Pick(texts);
            const long exponent = r_.Pick(exponents);
            text += std::to_string(exponent + r_.Between(-7, 7));
            for (char& c : text)
                if (c == ',')
                    c = sep_;
            return sign + text;
        }
        }
    }

    std::string Ties(std::string& unit)
    {
        const long shift = unit == KHz ? 3 : 6;
        const std::string sign = r_.OneIn(4) ? "-" : "";
        switch (r_.Below(4)) {
        case 0: {  // f = 3 * 5^(8-b) * 2^(28-b) or 5^(8-b) * 2^(27-b) Hz: L is a 16-digit tie
            const unsigned long b = r_.Below(9);
            mpz_class f;
            mpz_ui_pow_ui(f.get_mpz_t(), 5, 8 - b);
            f = r_.OneIn(2) ? mpz_class(f * 3 << (28 - b)) : mpz_class(f << (27 - b));
            return Render(r_, sign, FromInteger(f, -shift), sep_, true);
        }
        case 1: {  // L = odd / 2^u with 16 significant digits, the frequency rounded near it
            const unsigned long u = r_.Below(23);
            mpz_class five;
            mpz_ui_pow_ui(five.get_mpz_t(), 5, u);
            const mpz_class lo = (mpz_class("1000000000000000") + five - 1) / five;
            mpz_class hi = mpz_class("9999999999999999") / five;
            if (hi >= mpz_class(1) << 53)
                hi = (mpz_class(1) << 53) - 1;
            mpz_class odd = lo + FromU64(r_.Below(ToU64(hi - lo + 1)));
            if (u == 0) {  // a whole number must end in 5 itself
                odd += 5 - mpz_class(odd % 10);
                if (odd > hi)
                    odd -= 10;
            } else if (mpz_even_p(odd.get_mpz_t())) {
                odd += odd < hi ? 1 : -1;
            }
            const double length = std::ldexp(static_cast<double>(ToU64(odd)), -static_cast<int>(u));
            return ForLength(sign.empty() ? length : -length, unit, r_.Between(-2, 2));
        }
        default: {
            // f exactly halfway between two doubles, or a hair either side, where the
            // two neighbours give lengths either side of a 15-digit rounding edge, so
            // the double rounding of f shows in the text.
            const std::uint64_t leading = 100000000000000 + r_.Below(900000000000000);
            const mpz_class edge = FromU64(leading) * 10 + 5;
            mpz_class num;  // L = edge * 10^-K, so f = 7.5e7 * 10^K / edge = num / edge
            mpz_ui_pow_ui(num.get_mpz_t(), 10, static_cast<unsigned long>(r_.Between(0, 20)));
            num *= 75000000;
            long top = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
                       static_cast<long>(mpz_sizeinbase(edge.get_mpz_t(), 2));
            if (top >= 0 ? num < mpz_class(edge << top) : mpz_class(num << -top) < edge)
                --top;
            // The double just below f is mantissa * 2^(top-52); the midpoint above it:
            const mpz_class mantissa =
                top <= 52 ? mpz_class((num << (52 - top)) / edge) : mpz_class(num / (edge << (top - 52)));
            const mpz_class odd = 2 * mantissa + 1;
            const long j = top - 53;  // f < 2^53 here, so j < 0
            mpz_class scale;
            mpz_ui_pow_ui(scale.get_mpz_t(), 5, static_cast<unsigned long>(-j));
            mpz_class digits = odd * scale;
            long exponent = j - shift;
            if (const std::uint64_t side = r_.Below(3); side != 0) {
                // Too close for the extended step to see: only double rounding lands on the tie.
                const unsigned long extra = 4 + r_.Below(8);
                mpz_ui_pow_ui(scale.get_mpz_t(), 10, extra);
                digits = digits * scale + (side == 1 ? 1 : -1);
                exponent -= static_cast<long>(extra);
            }
            return Render(r_, sign, FromInteger(digits, exponent), sep_, true);
        }
        }
    }

    std::string Junk(std::string&)
    {
        std::string text;
        std::string dummy;
        do
            text = Plain(dummy);
        while (text.find_first_of("0123456789") == std::string::npos);
        static const std::vector<std::string> junk = {"\t",   std::string(1, '\0'),
                                                      "\n",   "\r",
                                                      "a",    "x",
                                                      "d",    "D",
                                                      "e",    "E",
                                                      "+",    "-",
                                                      "$",    "'",
                                                      "\xA0", "\xB9",
                                                      "\xEA", "\x80",
                                                      "\xFF", " ",
                                                      "0x",   "inf",
                                                      "nan"};
        const std::size_t at = r_.Below(text.size() + 1);
        switch (r_.Below(7)) {
        case 0: {  // the other separator in place of ours, or added
            const std::size_t pos = text.find(sep_);
            if (pos != std::string::npos && !r_.OneIn(3))
                text[pos] = other_;
            else
                text.insert(at, 1, other_);
            break;
        }
        case 1: {  // group separator inside the digits
            const std::size_t first = text.find_first_of("0123456789");
            const std::size_t last = text.find_last_of("0123456789");
            const std::size_t pos = first + r_.Below(last - first + 1);
            static const std::vector<std::string> groups = {" ", "\xA0", "'", ",", "."};
            text.insert(pos, r_.Pick(groups));
            break;
        }
        case 2:
            text.insert(at, 1, sep_);
            break;  // a second separator (or a first one)
        case 3:
            text.insert(at, r_.Pick(junk));
            break;
        case 4:
            text[at == text.size() ? at - 1 : at] = r_.Pick(junk)[0];
            break;
        case 5:
            text = r_.Pick(junk) + text;
            break;
        default:
            text += r_.Pick(junk);
            break;
        }
        return text;
    }

    std::string Units(std::string& unit)
    {
        static const std::vector<std::string> units = {"",
                                                       "\xC3\xF6" /*Гц*/,
                                                       "\xEA\xE3\xF6" /*кгц*/,
                                                       "\xCA\xC3\xF6" /*КГц*/,
                                                       "\xCA\xC3\xD6" /*КГЦ*/,
                                                       "\xEC\xC3\xF6" /*мГц*/,
                                                       "\xCC\xE3\xF6" /*Мгц*/,
                                                       "\xCC\xC3\xD6" /*МГЦ*/,
                                                       "\xC3\xC3\xF6" /*ГГц*/,
                                                       KHz + " ",
                                                       " " + KHz,
                                                       MHz + " ",
                                                       MHz + "\t",
                                                       KHz + std::string(1, '\0'),
                                                       "\xEA\xC3",
                                                       "\xCC",
                                                       KHz + KHz,
                                                       "kHz",
                                                       "MHz",
                                                       "\xD0\xBA\xD0\x93\xD1\x86" /*кГц in UTF-8*/,
                                                       "\xD0\x9C\xD0\x93\xD1\x86" /*МГц in UTF-8*/,
                                                       KHz,
                                                       MHz};
        unit = r_.Pick(units);
        std::string dummy;
        return Plain(dummy);
    }

    std::string Fuzz(std::string&)
    {
        const std::string ours(1, sep_), theirs(1, other_);
        const std::vector<std::string> alphabet = {
            "0", "1", "5", "9", "0", "7", ours, ours, theirs, "e", "E", "+", "-", " ", " ", "\t", std::string(1, '\0')};
        std::string text;
        for (std::uint64_t n = r_.Below(9); n > 0; --n)
            text += r_.Pick(alphabet);
        return text;
    }

    Random r_;
    char sep_;
    char other_;
};

}  // namespace

std::vector<Case> Cases(char sep, long total) { return Generator(sep).All(total); }

}  // namespace differential
