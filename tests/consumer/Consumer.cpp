// A program outside the tree that uses the calculation as a library: only
// the repository root on its include path, and calc's static libraries.
#include <cstdio>

#include "calc/QuarterWave.h"

int main()
{
    DecimalSeparator = ',';
    // "МГц" in Windows-1251, so that no special compiler flag is needed.
    const AnsiString length = CalcQuarterWave("145", "\xCC\xC3\xF6");
    std::puts(length.c_str());
    try {
        CalcQuarterWave("0", "\xCC\xC3\xF6");
        std::puts("no failure for a zero frequency");
        return 1;
    } catch (const Exception&) {
    }
    return length == "0,517241379310345" ? 0 : 1;
}
