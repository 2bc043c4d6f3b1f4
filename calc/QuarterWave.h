#ifndef CALC_QUARTERWAVE_H
#define CALC_QUARTERWAVE_H

#include "vcl/rtl/SysUtils.h"

// The length of a quarter-wave element, L = 300000000 / f / 4 metres, for a
// frequency text in "кГц" or "МГц", written with 15 significant digits and
// DecimalSeparator. With ',': ("145", "МГц") -> "0,517241379310345",
// ("1", "кГц") -> "75000", ("1e-12", "кГц") -> "7,5E16".
// Throws an Exception for a text that is not a number, a unit outside the
// table, a zero frequency, or a frequency or length beyond the double range.
AnsiString CalcQuarterWave(const AnsiString& frequencyText, const AnsiString& unitText);

#endif
