// Input: first byte picks the separator (odd: ',', even: '.'), the rest is the text.
// The reader must accept exactly the texts a grammar matcher of our own accepts,
// split them the same way, and give MPFR's correctly rounded extended value.
#include "vcl/rtl/FloatText.h"
#include "vcl/rtl/SysUtils.h"

#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

// Where each part lies in the text; offsets, so that the reader's views can be
// compared by position as well as by content.
struct TMatch {
    // Ranges are half-open. With ',' as separator, "-12,5e3" gives negative, int 1..3, frac 4..5
    // and exponent 3.
    bool negative = false;
    std::size_t intBegin = 0, intEnd = 0;
    std::size_t fracBegin = 0, fracEnd = 0;
    long exponent = 0;
};

// Written as a table-free state walk, unlike the reader's scanner.
std::optional<TMatch> Match(std::string_view s, char sep)
{
    enum class State { Lead, Int, Frac, ExpSign, ExpDigits, Trail };
    TMatch m;
    State state = State::Lead;
    bool signSeen = false, expCapped = false, expNegative = false;
    std::size_t i = 0;
    // A character below '0' wraps to a large unsigned number, so one comparison tests both ends.
    const auto digit = [](char c) { return static_cast<unsigned>(c - '0') <= 9u; };
    for (; i < s.size(); ++i) {
        const char c = s[i];
        switch (state) {
        case State::Lead:
            // Spaces may come before the sign but not after it: in "- 5" the space falls through
            // to the refusal at the end of this case.
            if (c == ' ' && !signSeen)
                continue;
            if ((c == '+' || c == '-') && !signSeen) {
                signSeen = true;
                m.negative = c == '-';
                continue;
            }
            m.intBegin = m.intEnd = i;
            if (digit(c)) {
                m.intEnd = i + 1;
                state = State::Int;
                continue;
            }
            // No digit is needed on either side of the separator, so "," alone matches with both
            // parts empty.
            if (c == sep) {
                m.fracBegin = m.fracEnd = i + 1;
                state = State::Frac;
                continue;
            }
            return std::nullopt;
        case State::Int:
            if (digit(c)) {
                m.intEnd = i + 1;
                continue;
            }
            if (c == sep) {
                m.fracBegin = m.fracEnd = i + 1;
                state = State::Frac;
                continue;
            }
            if (c == 'e' || c == 'E') {
                state = State::ExpSign;
                continue;
            }
            if (c == ' ') {
                state = State::Trail;
                continue;
            }
            return std::nullopt;
        case State::Frac:
            if (digit(c)) {
                m.fracEnd = i + 1;
                continue;
            }
            if (c == 'e' || c == 'E') {
                state = State::ExpSign;
                continue;
            }
            if (c == ' ') {
                state = State::Trail;
                continue;
            }
            return std::nullopt;
        case State::ExpSign:
            // Leaves this state before looking at the character, so a second sign is refused. A
            // text may also end here: "1e" and "1e+" match with exponent 0.
            state = State::ExpDigits;
            if (c == '+' || c == '-') {
                expNegative = c == '-';
                continue;
            }
            [[fallthrough]];
        case State::ExpDigits:
            // The digit that brings the exponent to 500 or more is the last one taken. "1e4999"
            // matches, as 499 is still below the cap, but "1e5000" reaches 500 after three digits
            // and its fourth is refused. The magnitude thus stays at 4999 or less, however many
            // leading zeros there are.
            if (digit(c) && !expCapped) {
                m.exponent = m.exponent * 10 + (c - '0');
                expCapped = m.exponent >= 500;
                continue;
            }
            if (c == ' ') {
                state = State::Trail;
                continue;
            }
            return std::nullopt;
        case State::Trail:
            if (c == ' ')
                continue;
            return std::nullopt;
        }
    }
    // Only signs and spaces, or nothing at all: no mantissa.
    if (state == State::Lead)
        return std::nullopt;
    // The sign waits until here because the cap above compares the magnitude.
    if (expNegative)
        m.exponent = -m.exponent;
    return m;
}

// Extended precision: 64-bit significand, subnormals down to 2^-16445.
long double ExactExtended(std::string_view s, const TMatch& m, bool& overflow)
{
    std::string digits = m.negative ? "-" : "";
    digits.append(s.substr(m.intBegin, m.intEnd - m.intBegin));
    digits.append(s.substr(m.fracBegin, m.fracEnd - m.fracBegin));
    // With both parts empty MPFR would have no digit to parse; "-," becomes "-0" and so keeps its
    // sign.
    if (digits.empty() || digits == "-")
        digits += '0';
    // The separator is dropped, so each fraction digit lowers the exponent by one: "12,5e3"
    // becomes "125e2".
    const long scale = m.exponent - static_cast<long>(m.fracEnd - m.fracBegin);
    digits += 'e' + std::to_string(scale);

    // The exponent range is state shared by MPFR calls, so it is saved here and restored once x is
    // done with.
    const mpfr_exp_t savedMin = mpfr_get_emin(), savedMax = mpfr_get_emax();
    // MPFR keeps significands in [1/2, 1), so exponent -16444 makes 2^-16445 the smallest positive
    // value, and 16384 keeps finite values below 2^16384.
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t x;
    mpfr_init2(x, 64);
    const int ternary = mpfr_strtofr(x, digits.c_str(), nullptr, 10, MPFR_RNDN);
    // The ternary value tells which way the parse rounded. Passing it on lets mpfr_subnormalize
    // round to the fewer bits of a subnormal without a double rounding error.
    mpfr_subnormalize(x, mpfr_check_range(x, ternary, MPFR_RNDN), MPFR_RNDN);
    overflow = mpfr_inf_p(x) != 0;
    const long double value = mpfr_get_ld(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_set_emin(savedMin);
    mpfr_set_emax(savedMax);
    return value;
}

// Comparing bytes tells -0 from 0, which == would not.
bool SameBits(long double a, long double b)
{
    // Only the 10 bytes of the x87 format carry the value.
    return std::memcmp(&a, &b, 10) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char sep = (data[0] & 1) ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::optional<TMatch> expected = Match(text, sep);
    // The result is compared by address further down, so its digit views must point into text
    // itself, and text has to stay alive and unchanged until then.
    const std::optional<vcl::TScannedFloat> scanned = vcl::ScanFloat(text, sep);
    Require(expected.has_value() == scanned.has_value());

    std::optional<long double> read;
    bool overflowed = false;
    try {
        read = StrToFloat(text, sep);
    } catch (const EOverflow&) {
        overflowed = true;
    } catch (const EConvertError&) {
    } catch (...) {
        std::abort();
    }
    if (!expected) {
        Require(!read && !overflowed);
        return 0;
    }

    const TMatch& m = *expected;
    Require(scanned->negative == m.negative);
    // For an empty part only the emptiness is compared, not where the view points.
    Require(scanned->intDigits.empty() == (m.intEnd == m.intBegin));
    if (!scanned->intDigits.empty())
        Require(scanned->intDigits.data() == text.data() + m.intBegin &&
                scanned->intDigits.size() == m.intEnd - m.intBegin);
    Require(scanned->fracDigits.empty() == (m.fracEnd == m.fracBegin));
    if (!scanned->fracDigits.empty())
        Require(scanned->fracDigits.data() == text.data() + m.fracBegin &&
                scanned->fracDigits.size() == m.fracEnd - m.fracBegin);
    Require(scanned->exponent == m.exponent);

    bool beyond = false;
    const long double exact = ExactExtended(text, m, beyond);
    // Only overflow is an error. A text too small for the format, such as "1e-4999", has to be
    // read as zero with the right sign.
    Require(overflowed == beyond);
    if (!beyond) {
        Require(read.has_value());
        Require(SameBits(*read, exact));
    }
    return 0;
}
