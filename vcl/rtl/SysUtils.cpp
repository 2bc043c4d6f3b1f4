#include "vcl/rtl/SysUtils.h"

#include <cmath>

#include "vcl/rtl/FloatText.h"

char DecimalSeparator = '.';

namespace {

constexpr int GeneralPrecision = 15;

// Windows takes either slash, and a drive's colon ends a name too.
#ifdef _WIN32
constexpr const char* PathDelimiters = "\\/:";
#else
constexpr const char* PathDelimiters = "/";
#endif

}  // namespace

long double StrToFloat(const AnsiString& S, char decimalSeparator)
{
    const auto scanned = vcl::ScanFloat(S, decimalSeparator);
    if (!scanned)
        throw EConvertError("'" + S + "' is not a valid floating point value");
    const long double value = vcl::ConvertScanned(*scanned);
    if (std::isinf(value))
        throw EOverflow("'" + S + "' is beyond the extended range");
    return value;
}

long double StrToFloat(const AnsiString& S) { return StrToFloat(S, DecimalSeparator); }

AnsiString FloatToStr(long double Value, char decimalSeparator)
{
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value > 0 ? "INF" : "-INF";
    return vcl::FormatGeneral(vcl::RoundToDigits(Value, GeneralPrecision), GeneralPrecision, decimalSeparator);
}

AnsiString FloatToStr(long double Value) { return FloatToStr(Value, DecimalSeparator); }

AnsiString ExtractFileName(const AnsiString& FileName)
{
    const std::size_t delimiter = FileName.find_last_of(PathDelimiters);
    return delimiter == AnsiString::npos ? FileName : FileName.substr(delimiter + 1);
}

AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension)
{
    const std::size_t dot = FileName.find_last_of('.');
    const std::size_t delimiter = FileName.find_last_of(PathDelimiters);
    if (dot == AnsiString::npos || (delimiter != AnsiString::npos && dot < delimiter))
        return FileName + Extension;
    return FileName.substr(0, dot) + Extension;
}
