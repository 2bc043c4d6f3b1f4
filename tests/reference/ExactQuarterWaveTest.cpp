#include "tests/reference/ExactQuarterWave.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string KHz = "\xEA\xC3\xF6";  // кГц
const std::string MHz = "\xCC\xC3\xF6";  // МГц

// Cases are written with ','; each also runs with '.' by swapping the two
// characters in input and output, so a separator that is hard-wired shows up.
std::string SwapSeparators(std::string s)
{
    for (char& c : s) {
        if (c == ',')
            c = '.';
        else if (c == '.')
            c = ',';
    }
    return s;
}

struct HandCase {
    std::string text;
    std::string unit;
    std::optional<std::string> expected;
};

// Expected values were worked out by hand (exact fractions) from the formula.
const std::vector<HandCase> HandCases = {
    {"100", MHz, "0,75"},
    {"7000", KHz, "10,7142857142857"},
    {"145", MHz, "0,517241379310345"},
    {"1", KHz, "75000"},
    {" +3 ", MHz, "25"},
    {"5e", MHz, "15"},
    {"5e-", MHz, "15"},
    {"5E+  ", MHz, "15"},
    {"-100", MHz, "-0,75"},
    {"7,5e5", MHz, "0,0001"},
    {"3e6", MHz, "2,5E-5"},
    {"1e-12", KHz, "7,5E16"},
    {"1e-303", KHz, "7,5E307"},
    // Needs the extended intermediate: double arithmetic ends in ...64.
    {"8,2", MHz, "9,14634146341463"},
    {",5", MHz, "150"},
    {"5,", MHz, "15"},
    {"0014,2000", MHz, "5,28169014084507"},
    {"1e0000000007", KHz, "0,0075"},
    // The exponent reads 4999 here, so the mantissa brings the value back to 1.
    {"0," + std::string(4998, '0') + "1e4999", MHz, "75"},
    // f = 7.5e7 * 2^22 Hz gives L = 2^-22 = 2.384185791015625E-7 exactly: a tie.
    {"314572800", MHz, "2,38418579101563E-7"},
    {"-314572800000", KHz, "-2,38418579101563E-7"},
    // f = 5^8 * 2^27 Hz gives L = 3 * 2^-21 = 1.430511474609375E-6 exactly.
    {"52428800", MHz, "1,43051147460938E-6"},
    // f = 7.5e11 + 2^-13 Hz: L = 9.99999999999999837E-5 rounds up into fixed notation.
    {"750000000,0000001220703125", KHz, "0,0001"},
    // f = 7.5e11 + 31 * 2^-13 Hz: L = 9.99999999999994954E-5 stays scientific.
    {"750000000,0000037841796875", KHz, "9,99999999999995E-5"},

    {"0", MHz, std::nullopt},
    {"-0", MHz, std::nullopt},
    {"-0,0e5", MHz, std::nullopt},
    {",", MHz, std::nullopt},
    {"14.2", MHz, std::nullopt},
    {"1 000", MHz, std::nullopt},
    {"abc", MHz, std::nullopt},
    {"", MHz, std::nullopt},
    {"+", MHz, std::nullopt},
    {"e5", MHz, std::nullopt},
    {"+ 5", MHz, std::nullopt},
    {"5 e5", MHz, std::nullopt},
    {"5,,", MHz, std::nullopt},
    {"5ee", MHz, std::nullopt},
    {"\t5", MHz, std::nullopt},
    {std::string("5\0", 2), MHz, std::nullopt},
    {"1e400", MHz, std::nullopt},
    // Would be 1 if the whole exponent were read; the cap makes the last '0' junk.
    {"0," + std::string(4999, '0') + "1e5000", MHz, std::nullopt},
    {"1e-4999", MHz, std::nullopt},  // underflows to zero frequency
    {"1e-304", KHz, std::nullopt},   // L = 7.5E308 overflows double
    {"100", "", std::nullopt},
    {"100", "\xC3\xF6", std::nullopt},      // Гц
    {"100", "\xEA\xE3\xF6", std::nullopt},  // кгц
    {"100", "\xCC\xC3\xD6", std::nullopt},  // МГЦ
    {"100", KHz + " ", std::nullopt},
    {"100", "\xD0\x9C\xD0\x93\xD1\x86", std::nullopt},  // МГц in UTF-8
};

TEST(ExactQuarterWaveTest, HandWorkedCases)
{
    for (const HandCase& c : HandCases) {
        EXPECT_EQ(reference::ExactQuarterWave(c.text, c.unit, ','), c.expected) << "text '" << c.text << "' with ','";
        const std::optional<std::string> swapped =
            c.expected ? std::optional<std::string>(SwapSeparators(*c.expected)) : std::nullopt;
        EXPECT_EQ(reference::ExactQuarterWave(SwapSeparators(c.text), c.unit, '.'), swapped)
            << "text '" << SwapSeparators(c.text) << "' with '.'";
    }
}

// A second, independent route to the same answer: MPFR emulates each format
// (its own decimal reading, range check and subnormal handling), and the
// output is rounded on the digit string rather than on integers.
class MpfrRange {
public:
    MpfrRange(mpfr_exp_t emin, mpfr_exp_t emax) : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax())
    {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    ~MpfrRange()
    {
        mpfr_set_emin(savedMin_);
        mpfr_set_emax(savedMax_);
    }
    MpfrRange(const MpfrRange&) = delete;
    MpfrRange& operator=(const MpfrRange&) = delete;

private:
    mpfr_exp_t savedMin_, savedMax_;
};

constexpr mpfr_exp_t ExtendedMin = -16444, ExtendedMax = 16384;
constexpr mpfr_exp_t DoubleMin = -1073, DoubleMax = 1024;

struct Mpfr {
    explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(v, precision); }
    ~Mpfr() { mpfr_clear(v); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    mpfr_t v;
};

// Rounds an extended value into a double; false on overflow.
bool ToDouble(mpfr_t out, const mpfr_t in)
{
    int t = mpfr_set(out, in, MPFR_RNDN);
    MpfrRange range(DoubleMin, DoubleMax);
    t = mpfr_check_range(out, t, MPFR_RNDN);
    mpfr_subnormalize(out, t, MPFR_RNDN);
    return !mpfr_inf_p(out);
}

std::string RenderDigits(bool negative, std::string digits, long exponent, char sep)
{
    std::string out = negative ? "-" : "";
    if (exponent >= -3 && exponent <= 15) {
        if (exponent <= 0)
            return out + "0" + sep + std::string(-exponent, '0') + digits;
        if (static_cast<long>(digits.size()) <= exponent)
            return out + digits + std::string(exponent - digits.size(), '0');
        return out + digits.substr(0, exponent) + sep + digits.substr(exponent);
    }
    out += digits[0];
    if (digits.size() > 1)
        out += sep + digits.substr(1);
    return out + "E" + std::to_string(exponent - 1);
}

// decimal is in MPFR syntax, e.g. "-123e-5"; the value is the frequency in units.
std::optional<std::string> MpfrQuarterWave(const std::string& decimal, unsigned long multiplier, char sep)
{
    MpfrRange range(ExtendedMin, ExtendedMax);
    Mpfr value(64), product(64), frequency(53), quotient(64), length(53);

    int t = mpfr_strtofr(value.v, decimal.c_str(), nullptr, 10, MPFR_RNDN);
    mpfr_subnormalize(value.v, t, MPFR_RNDN);
    if (mpfr_inf_p(value.v))
        return std::nullopt;
    t = mpfr_mul_ui(product.v, value.v, multiplier, MPFR_RNDN);
    mpfr_subnormalize(product.v, t, MPFR_RNDN);
    if (mpfr_inf_p(product.v))
        return std::nullopt;
    if (!ToDouble(frequency.v, product.v) || mpfr_zero_p(frequency.v))
        return std::nullopt;
    t = mpfr_ui_div(quotient.v, 300000000, frequency.v, MPFR_RNDN);
    mpfr_subnormalize(quotient.v, t, MPFR_RNDN);
    t = mpfr_div_2ui(quotient.v, quotient.v, 2, MPFR_RNDN);
    mpfr_subnormalize(quotient.v, t, MPFR_RNDN);
    if (!ToDouble(length.v, quotient.v))
        return std::nullopt;
    if (mpfr_zero_p(length.v))
        return "0";

    // 1100 digits hold any double above 2^-1074 exactly.
    mpfr_exp_t exponent = 0;
    char* raw = mpfr_get_str(nullptr, &exponent, 10, 1100, length.v, MPFR_RNDN);
    std::string digits = raw;
    mpfr_free_str(raw);
    const bool negative = digits[0] == '-';
    if (negative)
        digits.erase(0, 1);

    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
        int i = 14;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    return RenderDigits(negative, digits, static_cast<long>(exponent), sep);
}

// Portable across standard libraries, unlike std::uniform_int_distribution.
std::uint64_t Below(std::mt19937_64& rng, std::uint64_t n)
{
    const std::uint64_t reject = (0 - n) % n;
    std::uint64_t x;
    do
        x = rng();
    while (x < reject);
    return x % n;
}

std::string RandomDigits(std::mt19937_64& rng, std::size_t count)
{
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s += static_cast<char>('0' + Below(rng, 10));
    return s;
}

TEST(ExactQuarterWaveTest, AgreesWithMpfrRoute)
{
    std::mt19937_64 rng(20240611);
    int differences = 0;
    for (int i = 0; i < 6000; ++i) {
        const bool negative = Below(rng, 4) == 0;
        const unsigned long multiplier = Below(rng, 2) ? 1000 : 1000000;
        std::string digits;
        long exponent;
        switch (Below(rng, 5)) {
        case 0:  // anywhere in and just past the double range
            digits = RandomDigits(rng, 1 + Below(rng, 40));
            exponent = static_cast<long>(Below(rng, 680)) - 350;
            break;
        case 1:  // frequencies close to where L overflows
            digits = "4172013484701" + RandomDigits(rng, Below(rng, 12));
            exponent = -313 - static_cast<long>(digits.size()) + 1 - (multiplier == 1000 ? 3 : 6);
            break;
        case 2:  // L close to the fixed/scientific switches 1E-4 and 1E15
            digits = Below(rng, 2) ? "7499999999999" : "7500000000000";
            digits += RandomDigits(rng, 1 + Below(rng, 10));
            exponent = (Below(rng, 2) ? 11 : -8) - static_cast<long>(digits.size()) + 1 - (multiplier == 1000 ? 3 : 6);
            break;
        case 3: {  // frequencies that give 16-digit lengths ending in 5
            const unsigned long b = Below(rng, 9);
            mpz_class f;
            mpz_ui_pow_ui(f.get_mpz_t(), 5, 8 - b);
            if (Below(rng, 2))
                f = f * 3 << (28 - b);  // L = 5^b / 2^(22-b)
            else
                f <<= 27 - b;  // L = 3 * 5^b / 2^(21-b)
            digits = f.get_str();
            exponent = multiplier == 1000 ? -3 : -6;
            break;
        }
        default: {  // f exactly halfway between two doubles: (2^53 + odd) * 2^j Hz
            const long j = -10 - static_cast<long>(Below(rng, 36));
            const unsigned long low = Below(rng, 1ull << 52);
            const mpz_class f = (mpz_class(1) << 53) + 2 * mpz_class(low) + 1;
            mpz_class five;
            mpz_ui_pow_ui(five.get_mpz_t(), 5, static_cast<unsigned long>(-j));
            digits = mpz_class(f * five).get_str();
            exponent = j - (multiplier == 1000 ? 3 : 6);
            break;
        }
        }
        const char sep = Below(rng, 2) ? ',' : '.';
        // Put the separator somewhere inside (or at either end of) the digits.
        const std::size_t point = Below(rng, digits.size() + 1);
        const long shownExponent = exponent + static_cast<long>(digits.size() - point);
        const std::string lead(Below(rng, 3), ' ');  // draws kept in a fixed order
        const std::string text = lead + (negative ? "-" : "") + digits.substr(0, point) + sep + digits.substr(point) +
                                 "e" + std::to_string(shownExponent) + std::string(Below(rng, 3), ' ');
        const std::string decimal = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);

        const auto expected = MpfrQuarterWave(decimal, multiplier, sep);
        const auto actual = reference::ExactQuarterWave(text, multiplier == 1000 ? KHz : MHz, sep);
        if (expected != actual && ++differences <= 20)
            ADD_FAILURE() << "text '" << text << "' x" << multiplier << ": MPFR " << expected.value_or("(fails)")
                          << ", GMP " << actual.value_or("(fails)");
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
