// The integer Extended against the MPFR one, field for field, on random and
// edge operands of every operation: the browser's arithmetic must be the
// other builds' to the last bit.
#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/rtl/ExtendedIntegerBridge.h"
#include "vcl/rtl/Extended.h"

namespace {

using extended_integer::TValue;
using vcl::Compose;
using vcl::Decompose;
using vcl::ExactDouble;
using vcl::ReadDecimal;
using vcl::TExtendedParts;

static_assert(std::is_trivially_copyable_v<Extended> && sizeof(Extended) == sizeof(TValue));

TValue Fields(const Extended& x)
{
    TValue v;
    std::memcpy(&v, static_cast<const void*>(&x), sizeof v);
    return v;
}

Extended FromFields(const TValue& v)
{
    Extended x;
    std::memcpy(static_cast<void*>(&x), &v, sizeof x);
    return x;
}

bool Same(const TValue& a, const TValue& b)
{
    return a.significand == b.significand && a.exponent == b.exponent && a.kind == b.kind && a.negative == b.negative;
}

bool SameDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Operands the MPFR side makes: random significands with a random number of
// low zeros (so products and quotients land on ties), exponents over the
// whole range or chosen so that a result meets the subnormals or the top.
class TOperands {
public:
    explicit TOperands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Significand()
    {
        std::uint64_t s = random_() | (std::uint64_t(1) << 63);
        const int zeros = static_cast<int>(random_() % 64);
        switch (random_() % 4) {
        case 0:
            return s;
        case 1:
            return (s >> zeros) << zeros;
        case 2:
            return (std::uint64_t(1) << 63) | (random_() % 4) << (random_() % 62);  // near powers of two
        default:
            return ~std::uint64_t(0) << zeros;  // runs of ones
        }
    }

    int Exponent(int low, int high)
    {
        return low + static_cast<int>(random_() % static_cast<unsigned>(high - low + 1));
    }

    Extended Value(int exponentLow, int exponentHigh)
    {
        return Compose(random_() % 2 == 0, Significand(), Exponent(exponentLow, exponentHigh) - 63);
    }

    // Mostly finite, now and then a zero, an infinity or a NaN.
    Extended Any()
    {
        switch (random_() % 64) {
        case 0:
            return Extended(random_() % 2 == 0 ? 0.0 : -0.0);
        case 1:
            return Extended(random_() % 2 == 0 ? HUGE_VAL : -HUGE_VAL);
        case 2:
            return Extended(std::nan(""));
        default:
            return Value(-16445, 16383);
        }
    }

    std::mt19937_64& Random() { return random_; }

private:
    std::mt19937_64 random_;
};

// Pairs whose exact result lies about 2^target, within a few binades.
std::pair<Extended, Extended> PairAbout(TOperands& operands, int target, bool quotient)
{
    const Extended a = operands.Value(-16000, 16000);
    const int ea = Decompose(a).exponent + 63;
    const int eb = (quotient ? ea - target : target - ea) + operands.Exponent(-3, 3);
    return {a, Compose(operands.Random()() % 2 == 0, operands.Significand(), std::clamp(eb, -16445, 16383) - 63)};
}

TEST(ExtendedIntegerDifferential, MultiplyAndDivideAgreeOnAMillionPairs)
{
    TOperands operands(20270105);
    long differences = 0;
    for (int i = 0; i < 1000000; ++i) {
        std::pair<Extended, Extended> p;
        const bool quotient = i % 2 == 1;
        switch (i % 10 / 2) {
        case 0:
            p = {operands.Any(), operands.Any()};
            break;
        case 1:
            p = PairAbout(operands, operands.Exponent(-16450, -16375), quotient);  // the subnormals
            break;
        case 2:
            p = PairAbout(operands, operands.Exponent(16378, 16390), quotient);  // the top
            break;
        case 3:
            p = PairAbout(operands, operands.Exponent(-17000, -16440), quotient);  // below, to zero
            break;
        default:
            p = PairAbout(operands, operands.Exponent(-200, 200), quotient);
            break;
        }
        const auto [a, b] = p;
        const TValue expected = Fields(quotient ? a / b : a * b);
        const TValue got = quotient ? extended_integer::Divide(Fields(a), Fields(b))
                                    : extended_integer::Multiply(Fields(a), Fields(b));
        if (!Same(expected, got) && ++differences <= 10)
            ADD_FAILURE() << a << (quotient ? " / " : " * ") << b << ": MPFR " << FromFields(expected) << ", integer "
                          << FromFields(got);
        if (((a == b) != extended_integer::Equal(Fields(a), Fields(b)) ||
             (a < b) != extended_integer::Less(Fields(a), Fields(b)) ||
             (b < a) != extended_integer::Less(Fields(b), Fields(a))) &&
            ++differences <= 10)
            ADD_FAILURE() << "comparing " << a << " and " << b;
    }
    EXPECT_EQ(differences, 0);
}

TEST(ExtendedIntegerDifferential, SpecialOperandsAgreeInEveryPairing)
{
    const std::vector<Extended> values = {Extended(0.0),
                                          Extended(-0.0),
                                          Extended(HUGE_VAL),
                                          Extended(-HUGE_VAL),
                                          Extended(std::nan("")),
                                          Extended(1),
                                          Extended(-3),
                                          Compose(false, 1, -16445),
                                          Compose(true, 1, -16445),
                                          Compose(false, ~0ull, 16320),
                                          Compose(false, 1, -16382),
                                          Extended(0.1)};
    for (const Extended& a : values)
        for (const Extended& b : values) {
            EXPECT_TRUE(Same(Fields(a * b), extended_integer::Multiply(Fields(a), Fields(b)))) << a << " * " << b;
            EXPECT_TRUE(Same(Fields(a / b), extended_integer::Divide(Fields(a), Fields(b)))) << a << " / " << b;
            EXPECT_EQ(a == b, extended_integer::Equal(Fields(a), Fields(b))) << a << " == " << b;
            EXPECT_EQ(a < b, extended_integer::Less(Fields(a), Fields(b))) << a << " < " << b;
        }
}

TEST(ExtendedIntegerDifferential, ConversionsAgree)
{
    std::mt19937_64 random(1074);
    long differences = 0;
    auto check = [&](bool same, const auto& what) {
        if (!same && ++differences <= 10)
            ADD_FAILURE() << what;
    };
    for (int i = 0; i < 400000; ++i) {
        // Every double bit pattern is as likely: subnormals, NaNs, infinities.
        std::uint64_t bits = random();
        if (i % 4 == 1)
            bits &= 0x800FFFFFFFFFFFFFull;  // subnormal doubles and zeros
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        check(Same(Fields(Extended(d)), extended_integer::FromDouble(d)), d);

        const auto n = static_cast<long long>(random() >> (random() % 64));
        const long long signedN = i % 2 == 0 ? n : -n;
        check(Same(Fields(Extended(signedN)), extended_integer::FromSigned(signedN)), signedN);
        const unsigned long long u = random() >> (random() % 64);
        check(Same(Fields(Extended(u)), extended_integer::FromUnsigned(u)), u);

        // To double and back: exponents about double's range and its subnormals.
        std::uint64_t significand = random() | (std::uint64_t(1) << 63);
        if (i % 3 == 0)
            significand = (significand >> 10 << 10) | (std::uint64_t(1) << (random() % 11));  // near ties
        const int exponent = -1150 + static_cast<int>(random() % 2200) - 63;
        const bool negative = random() % 2 == 0;
        const Extended x = Compose(negative, significand, exponent);
        const TValue y = extended_integer::Compose(negative, significand, exponent);
        check(Same(Fields(x), y), FromFields(y));
        check(SameDouble(static_cast<double>(x), extended_integer::ToDouble(y)), x);
        const auto exact = ExactDouble(x), exactInteger = extended_integer::Exact(y);
        check(exact.has_value() == exactInteger.has_value() && (!exact || SameDouble(*exact, *exactInteger)), x);
        bool parted = false;
        std::uint64_t partSignificand = 0;
        int partExponent = 0;
        extended_integer::Decompose(y, parted, partSignificand, partExponent);
        const TExtendedParts parts = Decompose(x);
        check(parted == parts.negative && partSignificand == parts.significand && partExponent == parts.exponent, x);
    }
    // Compose over the whole int range of exponents, and all shifts of 64 bits.
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t significand = random() >> (random() % 65 == 64 ? 0 : random() % 64);
        const int exponent = i % 5 == 0 ? static_cast<int>(random()) : -16520 + static_cast<int>(random() % 32960);
        const bool negative = random() % 2 == 0;
        check(Same(Fields(Compose(negative, significand, exponent)),
                   extended_integer::Compose(negative, significand, exponent)),
              Compose(negative, significand, exponent));
    }
    EXPECT_EQ(differences, 0);
}

// The exact decimal of (2 significand + 1) x 2^(exponent - 1), halfway
// between two neighbours: digits and the power of ten after them.
std::pair<std::string, long long> Midpoint(std::uint64_t significand, int exponent)
{
    mpz_t n;
    mpz_init_set_ui(n, static_cast<unsigned long>(significand >> 32));
    mpz_mul_2exp(n, n, 32);
    mpz_add_ui(n, n, static_cast<unsigned long>(significand & 0xFFFFFFFFu));
    mpz_mul_2exp(n, n, 1);
    mpz_add_ui(n, n, 1);
    long long power = 0;
    const long long twos = static_cast<long long>(exponent) - 1;
    if (twos >= 0) {
        mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(twos));
    } else {
        mpz_t five;
        mpz_init(five);
        mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(-twos));
        mpz_mul(n, n, five);
        mpz_clear(five);
        power = twos;
    }
    std::string digits(mpz_sizeinbase(n, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, n);
    digits.resize(std::strlen(digits.c_str()));
    mpz_clear(n);
    return {digits, power};
}

TEST(ExtendedIntegerDifferential, ReadDecimalAgrees)
{
    std::mt19937_64 random(4951);
    long differences = 0;
    auto compare = [&](bool negative, const std::string& digits, long long exponent) {
        const TValue expected = Fields(ReadDecimal(negative, digits, exponent));
        const TValue got = extended_integer::Read(negative, digits, exponent);
        if (!Same(expected, got) && ++differences <= 10)
            ADD_FAILURE() << (negative ? "-" : "") << digits.substr(0, 60) << (digits.size() > 60 ? "..." : "") << " ("
                          << digits.size() << " digits) e" << exponent << ": MPFR " << FromFields(expected)
                          << ", integer " << FromFields(got);
    };
    auto randomDigits = [&](std::size_t count) {
        std::string s(count, '0');
        for (char& c : s)
            c = static_cast<char>('0' + random() % 10);
        if (s[0] == '0' && random() % 2 == 0)
            s[0] = '7';
        return s;
    };
    for (int i = 0; i < 60000; ++i) {
        const bool negative = random() % 2 == 0;
        // Short, and 17 to 25 digits, over the range and about its ends.
        const std::size_t count = i % 2 == 0 ? 1 + random() % 16 : 17 + random() % 9;
        long long exponent = -5000 + static_cast<long long>(random() % 10000);
        if (i % 3 == 0)
            exponent = (random() % 2 == 0 ? 4932 : -4951) - static_cast<long long>(count) +
                       static_cast<long long>(random() % 7) - 3;
        compare(negative, randomDigits(count), exponent);
    }
    for (int i = 0; i < 3000; ++i) {
        // Long: 100 to 800 digits.
        const std::size_t count = 100 + random() % 701;
        const long long exponent = -5000 - static_cast<long long>(count) + static_cast<long long>(random() % 10000);
        compare(random() % 2 == 0, randomDigits(count), exponent);
    }
    TOperands operands(16445);
    for (int i = 0; i < 6000; ++i) {
        // Halfway between neighbours, exactly and cut to 17 to 25 digits,
        // a unit either side of the cut, with the low digits noise.
        int exponent = operands.Exponent(-300, 300);
        if (i % 4 == 1)
            exponent = operands.Exponent(-16444, -16370);  // subnormal halfways: thousands of digits
        else if (i % 4 == 2)
            exponent = operands.Exponent(16370, 16384);
        std::uint64_t significand = operands.Significand();
        int quantum = exponent - 64;
        if (exponent < -16381) {
            // On the subnormals' grid of 2^-16445.
            significand >>= -16381 - exponent;
            quantum = -16445;
        }
        const auto [digits, power] = Midpoint(significand, quantum);
        compare(false, digits, power);
        const std::size_t cut = std::min<std::size_t>(digits.size(), 17 + random() % 9);
        std::string shorter = digits.substr(0, cut);
        const long long shorterPower = power + static_cast<long long>(digits.size() - cut);
        compare(true, shorter, shorterPower);
        if (shorter.back() != '9') {
            ++shorter.back();
            compare(false, shorter, shorterPower);
        }
        compare(false, digits + randomDigits(1 + random() % 30), power - 1 - static_cast<long long>(random() % 30));
    }
    // Leading and trailing zeros, very long texts and exponents far outside.
    compare(false, "000000150000", -5);
    compare(true, std::string(20000, '0'), 12);
    compare(false, "1" + std::string(20000, '0') + "1", -20001);
    compare(false, std::string(15000, '9'), -15000);
    compare(false, std::string(15000, '9'), 4932 - 15000);
    compare(false, "5", -4952);
    compare(false, "1", 4933);
    compare(false, "1", -1000000000000LL);
    compare(true, "1", 1000000000000LL);
    EXPECT_EQ(differences, 0);
}

}  // namespace
