// Extended on x86, where long double is the x87 format: the hardware does
// the arithmetic, and these are the parts of Extended.h it leaves to us.
#include "vcl/rtl/Extended.h"

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <locale.h>
#endif

namespace vcl {

static_assert(LDBL_MANT_DIG == 64, "this file is the x87 path; the soft one is ExtendedSoft.cpp");

TExtendedParts Decompose(const Extended& x)
{
    TExtendedParts parts;
    parts.negative = std::signbit(x);
    if (x == 0)
        return parts;
    int e2 = 0;
    const long double m = std::frexp(std::fabs(x), &e2);
    parts.significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
    parts.exponent = e2 - 64;
    return parts;
}

Extended Compose(bool negative, std::uint64_t significand, int exponent)
{
    // Both steps are exact but the last, which rounds once, as scaling does.
    const long double magnitude = std::ldexp(static_cast<long double>(significand), exponent);
    return negative ? -magnitude : magnitude;
}

namespace {

#ifndef _WIN32
// A C locale of our own: the toolkit sets the global one from the user's
// environment. The text has no decimal point, but nothing else of the
// user's locale should reach the reader either.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}
#endif

}  // namespace

Extended ReadDecimal(bool negative, std::string_view digits, long long exponent)
{
    // mingw's strtold has no _l form: the text needs no point of any locale.
    const std::string normal = detail::ExponentText(negative, digits, exponent);
#ifdef _WIN32
    return std::strtold(normal.c_str(), nullptr);
#else
    return strtold_l(normal.c_str(), nullptr, CLocale());
#endif
}

}  // namespace vcl
