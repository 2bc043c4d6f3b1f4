#ifndef VCL_RTL_FLOATTEXT_H
#define VCL_RTL_FLOATTEXT_H

#include <optional>
#include <string>
#include <string_view>

#include "vcl/rtl/Extended.h"

// The stages behind StrToFloat and FloatToStr, each testable on its own.
// None of them consults the C library's locale: the separator is an argument.
namespace vcl {

// A text that matched the number grammar, split into its parts.
struct TScannedFloat {
    bool negative = false;
    std::string_view intDigits;   // may be empty
    std::string_view fracDigits;  // may be empty, but not together with intDigits
    int exponent = 0;             // signed; at most 4999 in size because of the cap
};

// Checks the whole text against the grammar of StrToFloat. The exponent stops
// taking digits once it reaches 500, so "1e0500" is 1e500 but "1e5000" fails.
std::optional<TScannedFloat> ScanFloat(std::string_view text, char decimalSeparator);

// Converts scanned parts to the nearest extended value (ties to even), the
// way the x87 rounds, in one rounding whatever the number of digits. Returns
// an infinity when the value is beyond the extended range; tiny values go to
// subnormals or zero without notice.
Extended ConvertScanned(const TScannedFloat& scanned);

// A value rounded to a number of significant digits: value = 0.digits x 10^exponent.
struct TDecimalDigits {
    bool negative = false;
    std::string digits;  // no trailing zeros; empty for zero
    int exponent = 0;
};

// Rounds the exact binary value to `precision` digits; an exact tie rounds
// away from zero (2^-22 = 2.384185791015625e-7 gives 238418579101563, E -6).
// The digits are the value's own, whatever the compiler's long double is:
// 1/3 as a double gives 333333333333333, E 0, everywhere.
TDecimalDigits RoundToDigits(const Extended& value, int precision);

// The general format: fixed for -3 <= E <= precision, otherwise scientific,
// exponents without '+' or leading zeros. With ',' and precision 15:
// 0.0001 -> "0,0001", 0.000025 -> "2,5E-5", 1e15 -> "1E15".
std::string FormatGeneral(const TDecimalDigits& d, int precision, char decimalSeparator);

}  // namespace vcl

#endif
