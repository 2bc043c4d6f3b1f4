#include "calc/QuarterWave.h"

#include "vcl/rtl/FloatFaults.h"

namespace {

struct TFrequencyUnit {
    const char* text;
    float multiplier;  // to hertz
};

// Every constant is exact in single precision, which is how they are held.
const TFrequencyUnit FrequencyUnit[] = {
    {"кГц", 1000.0f},
    {"МГц", 1000000.0f},
};

// 3e8, not 299792458: the rounded value is the one the length formula uses.
constexpr float SpeedOfLight = 300000000.0f;
constexpr float QuarterWave = 4.0f;

}  // namespace

AnsiString CalcQuarterWave(const AnsiString& frequencyText, const AnsiString& unitText)
{
    for (const TFrequencyUnit& unit : FrequencyUnit) {
        if (unitText != unit.text)
            continue;
        // The value read, its product and the quotient stay extended; only the
        // frequency and the length are rounded to double when stored.
        const double frequency = vcl::StoreDouble(vcl::FaultMultiply(StrToFloat(frequencyText), unit.multiplier));
        const Extended quotient = vcl::FaultDivide(SpeedOfLight, frequency);
        const double length = vcl::StoreDouble(vcl::FaultDivide(quotient, QuarterWave));
        return FloatToStr(length);
    }
    // There is no frequency to divide by: fail like any other bad data.
    throw EConvertError("'" + unitText + "' is not a frequency unit");
}
