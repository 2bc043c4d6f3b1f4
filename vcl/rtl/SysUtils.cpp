/*
 * Converts between numbers and text, and edits file names and letter case. Reading scans the text
 * into parts and then converts them; writing rounds the value to decimal digits and then lays them
 * out. The overloads without a separator read the global DecimalSeparator at each call, so
 * changing it affects the next conversion.
 */
#include "vcl/rtl/SysUtils.h"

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

Extended StrToFloat(const AnsiString& S, char decimalSeparator)
{
    const auto scanned = vcl::ScanFloat(S, decimalSeparator);
    if (!scanned)
        throw EConvertError("'" + S + "' is not a valid floating point value");
    const Extended value = vcl::ConvertScanned(*scanned);
    // The grammar has no spelling for infinity, so one here can only mean that the number was too
    // large.
    if (vcl::IsInf(value))
        throw EOverflow("'" + S + "' is beyond the extended range");
    return value;
}

Extended StrToFloat(const AnsiString& S) { return StrToFloat(S, DecimalSeparator); }

AnsiString FloatToStr(const Extended& Value, char decimalSeparator)
{
    // NaN and the infinities must leave before the rounding, since TDecimalDigits cannot represent
    // them.
    if (vcl::IsNan(Value))
        return "NAN";
    if (vcl::IsInf(Value))
        return vcl::SignBit(Value) ? "-INF" : "INF";
    return vcl::FormatGeneral(vcl::RoundToDigits(Value, GeneralPrecision), GeneralPrecision, decimalSeparator);
}

AnsiString FloatToStr(const Extended& Value) { return FloatToStr(Value, DecimalSeparator); }

AnsiString ExtractFileName(const AnsiString& FileName)
{
    const std::size_t delimiter = FileName.find_last_of(PathDelimiters);
    // A name that ends in a delimiter gives an empty string.
    return delimiter == AnsiString::npos ? FileName : FileName.substr(delimiter + 1);
}

char UpCase(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

AnsiString UpperCase(std::string_view S)
{
    AnsiString result(S);
    for (char& c : result)
        c = UpCase(c);
    return result;
}

AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension)
{
    const std::size_t dot = FileName.find_last_of('.');
    const std::size_t delimiter = FileName.find_last_of(PathDelimiters);
    // A dot before the last delimiter belongs to a folder. A leading dot counts as an extension:
    // ".profile" with ".ini" gives ".ini".
    if (dot == AnsiString::npos || (delimiter != AnsiString::npos && dot < delimiter))
        return FileName + Extension;
    return FileName.substr(0, dot) + Extension;
}
