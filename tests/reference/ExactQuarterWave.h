#pragma once

#include <optional>
#include <string>

namespace reference {

// Quarter-wave element length, 300000000 / f / 4 metres, computed exactly with
// GMP so it can judge the production code bit for bit. Every rounding step of
// the production arithmetic (x87 extended, then IEEE double) is reproduced on
// exact rationals; the result is written in general format with 15 significant
// digits, ties away from zero.
//
// frequencyText and unitText are Windows-1251 bytes; unitText must be exactly
// "\xEA\xC3\xF6" (kHz) or "\xCC\xC3\xF6" (MHz). sep is the decimal separator.
// Returns std::nullopt where the production code must fail (bad number or
// unit, zero frequency, overflow).
//
//   ExactQuarterWave("7000", "\xEA\xC3\xF6", ',')  == "10,7142857142857"
//   ExactQuarterWave("3e6", "\xCC\xC3\xF6", '.')   == "2.5E-5"
//   ExactQuarterWave("1e5000", "\xCC\xC3\xF6", ',') == std::nullopt
//     (the exponent stops being read at 500, so the last '0' is junk)
std::optional<std::string> ExactQuarterWave(const std::string& frequencyText, const std::string& unitText, char sep);

}  // namespace reference
