// Input: byte 0 picks the separator (bit 0: ',' or '.') and the unit (bits 1-2:
// kHz, MHz, or a unit text of the input's own). For an own unit, byte 1 gives
// its length and the unit bytes follow; the rest is the frequency text.
// Every answer, a length or a failure, must be the exact reference's.
#include "calc/QuarterWave.h"
#include "tests/reference/ExactQuarterWave.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

const std::string KHz = "\xEA\xC3\xF6";
const std::string MHz = "\xCC\xC3\xF6";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const char sep = (data[0] & 1) ? ',' : '.';
    std::size_t pos = 1;
    std::string unit;
    switch ((data[0] >> 1) & 3) {
    case 0:
        unit = KHz;
        break;
    case 1:
        unit = MHz;
        break;
    default: {
        const std::size_t length = size > 1 ? std::min<std::size_t>(data[1], size - 2) : 0;
        pos = std::min<std::size_t>(size, 2);
        unit.assign(bytes + pos, length);
        pos += length;
    }
    }
    const std::string frequency(bytes + pos, size - pos);

    DecimalSeparator = sep;
    std::optional<std::string> actual;
    try {
        actual = CalcQuarterWave(frequency, unit);
    } catch (const Exception&) {
    } catch (...) {
        std::abort();  // the window's command expects the layer's exceptions only
    }
    Require(actual == reference::ExactQuarterWave(frequency, unit, sep));
    return 0;
}
