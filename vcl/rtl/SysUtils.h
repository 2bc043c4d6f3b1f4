#ifndef VCL_RTL_SYSUTILS_H
#define VCL_RTL_SYSUTILS_H

#include <exception>
#include <string_view>

#include "vcl/rtl/Extended.h"
#include "vcl/rtl/System.h"

// The regional decimal separator, used both to read and to write numbers.
// '.' until the backend reads the user's regional settings.
extern char DecimalSeparator;

namespace vcl {

// The DecimalSeparator a locale's decimal point gives, the point as the
// system writes it in UTF-16: u"," -> ',', u"." -> '.'. One that is not a
// single Windows-1251 character falls back to '.': u"\u066B", u"", u",," -> '.'.
char SeparatorFromLocale(std::u16string_view decimalPoint);

// The full path of the running program's file, as the system names it
// (/proc/self/exe, GetModuleFileNameW); empty when it cannot tell.
AnsiString ExecutablePath();

}  // namespace vcl

// The name after the last path delimiter: "/usr/bin/prog" -> "prog",
// "prog" -> "prog"; on Windows, where '\\' and ':' delimit too,
// "C:\\Apps\\prog.exe" -> "prog.exe".
AnsiString ExtractFileName(const AnsiString& FileName);

// The extension of the file name (from its last '.') replaced, or added:
// ("prog.exe", "") -> "prog", ("prog", ".ini") -> "prog.ini",
// ("/opt/a.b/prog", "") -> "/opt/a.b/prog".
AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension);

// ASCII letters in capitals, every other byte as it is, whatever the C
// library's locale: names of the format and of resources are ASCII, and
// under tr_TR toupper('i') is 'i'. 'i' -> 'I', 'I' -> 'I', '1' -> '1', and
// a Windows-1251 letter stays itself: 'д' -> 'д'.
char UpCase(char C);
// UpCase of each byte: "TFormi" -> "TFORMI", "Font.Name" -> "FONT.NAME".
AnsiString UpperCase(std::string_view S);

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    AnsiString Message;
};

// A text is not a number in the accepted form.
class EConvertError : public Exception {
    using Exception::Exception;
};

// A floating-point fault: the ones the control word leaves unmasked.
class EMathError : public Exception {
    using Exception::Exception;
};

// Division of a finite non-zero value by zero.
class EZeroDivide : public EMathError {
    using EMathError::EMathError;
};

// A result beyond the range of the format it is stored in.
class EOverflow : public EMathError {
    using EMathError::EMathError;
};

// An operation with no meaningful result: 0/0, inf-inf, a NaN operand.
class EInvalidOp : public EMathError {
    using EMathError::EMathError;
};

// Reads a whole text as an extended value:
//   [spaces] [+|-] digits [sep digits] [(E|e) [+|-] digits] [spaces]
// where either side of the separator may be empty, but not the whole mantissa.
// With ',' as separator: " -1,5e3 " -> -1500, "," -> 0, "5e" -> 5;
// "1.5", "1 000", "1e5000", "" throw EConvertError; "1e4933" throws EOverflow.
Extended StrToFloat(const AnsiString& S, char decimalSeparator);
Extended StrToFloat(const AnsiString& S);

// Writes a value with 15 significant digits, the shortest of fixed and
// scientific as the general format chooses. With ',' as separator:
// 0.75 -> "0,75", 2.5e-5 -> "2,5E-5", 7.5e16 -> "7,5E16", 75000 -> "75000".
AnsiString FloatToStr(const Extended& Value, char decimalSeparator);
AnsiString FloatToStr(const Extended& Value);

#endif
