// Windows-1251 through the system's own tables: no iconv on Windows.
#include "vcl/rtl/Cp1251.h"

#include "vcl/rtl/Utf16.h"
#include "vcl/rtl/WindowsApi.h"

namespace vcl {

namespace {

constexpr UINT CodePage = 1251;
constexpr unsigned char NoCharacter = 0x98;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 is the system's wide text");

// A run without surrogates: one byte per code unit.
void AppendRun(std::u16string_view run, AnsiString& out)
{
    if (run.empty())
        return;
    const std::size_t at = out.size();
    out.resize(at + run.size());
    const int n =
        WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(run.data()),
                            static_cast<int>(run.size()), out.data() + at, static_cast<int>(run.size()), "?", nullptr);
    if (n != static_cast<int>(run.size()))
        throw ECodePageError("WideCharToMultiByte cannot convert to Windows-1251");
    // Some tables give U+0098 the byte that has no character.
    for (std::size_t i = at; i < out.size(); ++i)
        if (static_cast<unsigned char>(out[i]) == NoCharacter)
            out[i] = '?';
}

}  // namespace

AnsiString Utf16ToCp1251(std::u16string_view text)
{
    AnsiString out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsSurrogate(text[i])) {
            ++i;
            continue;
        }
        AppendRun(text.substr(start, i - start), out);
        // A pair is one character outside the code page; a lone half is one too.
        const bool pair = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
        i += pair ? 2 : 1;
        out += '?';
        start = i;
    }
    AppendRun(text.substr(start), out);
    return out;
}

std::u16string Cp1251ToUtf16(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    if (text.empty())
        return out;
    const int n = MultiByteToWideChar(CodePage, 0, text.data(), static_cast<int>(text.size()),
                                      reinterpret_cast<wchar_t*>(out.data()), static_cast<int>(out.size()));
    if (n != static_cast<int>(text.size()))
        throw ECodePageError("MultiByteToWideChar cannot convert from Windows-1251");
    for (std::size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == NoCharacter)
            out[i] = u'\uFFFD';
    return out;
}

}  // namespace vcl
