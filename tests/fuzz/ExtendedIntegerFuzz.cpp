// Input: the first byte picks the operation, the rest are its operands. The
// integer Extended must give MPFR's fields exactly, and soon however long the
// text to read.
//   0: ReadDecimal: a sign byte, two bytes of exponent (scaled to reach past
//      both ends of the range), then the digits ('0' + byte % 10).
//   1, 2: a * b, a / b; 3: Compose; 4: to double and ExactDouble; 5: from
//      double; operands from 8-byte groups.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/rtl/ExtendedIntegerBridge.h"
#include "vcl/rtl/Extended.h"

namespace {

using extended_integer::TValue;

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

TValue Fields(const Extended& x)
{
    TValue v;
    std::memcpy(&v, static_cast<const void*>(&x), sizeof v);
    return v;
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

class TBytes {
public:
    TBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Take(int count)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < count && at_ < size_; ++i)
            v = (v << 8) | data_[at_++];
        return v;
    }
    std::size_t Left() const { return size_ - at_; }
    const std::uint8_t* Rest() const { return data_ + at_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A value over the whole range, the subnormals among them: 64 bits of
// significand and two bytes of exponent.
struct TOperand {
    bool negative;
    std::uint64_t significand;
    int exponent;
};

TOperand Operand(TBytes& bytes)
{
    const std::uint64_t significand = bytes.Take(8);
    const auto exponent = static_cast<std::int16_t>(bytes.Take(2));
    return {(significand & 1) != 0, significand, static_cast<int>(exponent) - 63};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TBytes bytes(data, size);
    switch (bytes.Take(1) % 6) {
    case 0: {
        const bool negative = bytes.Take(1) % 2 != 0;
        const long long exponent = (static_cast<long long>(bytes.Take(2)) - 32768) / 3;
        std::string digits;
        for (std::size_t i = 0, n = bytes.Left(); i < n; ++i)
            digits += static_cast<char>('0' + bytes.Rest()[i] % 10);
        if (digits.empty())
            digits = "0";
        Require(Same(Fields(vcl::ReadDecimal(negative, digits, exponent)),
                     extended_integer::Read(negative, digits, exponent)));
        break;
    }
    case 1:
    case 2: {
        const bool quotient = data[0] % 6 == 2;
        const TOperand x = Operand(bytes), y = Operand(bytes);
        const Extended a = vcl::Compose(x.negative, x.significand, x.exponent);
        const Extended b = vcl::Compose(y.negative, y.significand, y.exponent);
        const TValue ia = Fields(a), ib = Fields(b);
        Require(Same(Fields(quotient ? a / b : a * b),
                     quotient ? extended_integer::Divide(ia, ib) : extended_integer::Multiply(ia, ib)));
        Require((a == b) == extended_integer::Equal(ia, ib) && (a < b) == extended_integer::Less(ia, ib));
        break;
    }
    case 3: {
        const TOperand x = Operand(bytes);
        const int exponent = static_cast<int>(static_cast<std::uint32_t>(bytes.Take(4)));
        Require(Same(Fields(vcl::Compose(x.negative, x.significand, exponent)),
                     extended_integer::Compose(x.negative, x.significand, exponent)));
        break;
    }
    case 4: {
        TOperand x = Operand(bytes);
        x.exponent = x.exponent % 1200 - 63;  // about double's range and its subnormals
        const Extended a = vcl::Compose(x.negative, x.significand, x.exponent);
        Require(SameDouble(static_cast<double>(a), extended_integer::ToDouble(Fields(a))));
        const auto exact = vcl::ExactDouble(a), other = extended_integer::Exact(Fields(a));
        Require(exact.has_value() == other.has_value() && (!exact || SameDouble(*exact, *other)));
        break;
    }
    default: {
        const std::uint64_t bits = bytes.Take(8);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        Require(Same(Fields(Extended(d)), extended_integer::FromDouble(d)));
        break;
    }
    }
    return 0;
}
