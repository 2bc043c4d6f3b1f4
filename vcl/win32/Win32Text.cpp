#include "vcl/win32/Win32Native.h"

#include "vcl/rtl/Cp1251.h"
#include "vcl/forms/Resources.h"
#include "vcl/rtl/SysUtils.h"

namespace vcl::win32 {

std::wstring ToWide(std::string_view text)
{
    const std::u16string wide = Cp1251ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

std::wstring ProgramNamed(std::wstring_view suffix) { return ToWide(vcl::ProgramName()).append(suffix); }

AnsiString FromWide(std::wstring_view text)
{
    return Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

AnsiString WindowText(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    const int n = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return FromWide(text);
}

void SetTextOf(HWND hwnd, const AnsiString& text) { SetWindowTextW(hwnd, ToWide(text).c_str()); }

int Dpi()
{
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int Scale(int designPixels) { return MulDiv(designPixels, Dpi(), 96); }
int Unscale(int screenPixels) { return MulDiv(screenPixels, 96, Dpi()); }

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

namespace {

// A property of our own name: the system's windows (a message box, the edit
// part of a combo box) may use their user data for something else.
const wchar_t* ControlProperty()
{
    static const std::wstring name = ProgramNamed(L".control");
    return name.c_str();
}

}  // namespace

TControl* ControlOf(HWND hwnd)
{
    return hwnd != nullptr ? static_cast<TControl*>(GetPropW(hwnd, ControlProperty())) : nullptr;
}

void Bind(HWND hwnd, TControl* control)
{
    if (control != nullptr)
        SetPropW(hwnd, ControlProperty(), control);
    else
        RemovePropW(hwnd, ControlProperty());
}

void ReadDecimalSeparator()
{
    wchar_t buffer[8] = {};
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8);
    // n counts the terminating NUL; a longer separator fails and falls back too.
    DecimalSeparator = vcl::SeparatorFromLocale(
        std::u16string_view(reinterpret_cast<const char16_t*>(buffer), n > 1 ? static_cast<std::size_t>(n - 1) : 0));
}

}  // namespace vcl::win32

namespace vcl {

std::optional<std::string> LoadResource(std::string_view name)
{
    const std::wstring wide(name.begin(), name.end());
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, wide.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (found == nullptr)
        return std::nullopt;
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return std::nullopt;
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

}  // namespace vcl

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    (void)uType;  // MB_OK with no icon is the only kind the program shows
    const std::wstring text = vcl::win32::ToWide(lpText != nullptr ? lpText : "");
    const std::wstring caption = vcl::win32::ToWide(lpCaption != nullptr ? lpCaption : "");
    // The system box disables its owner until it is dismissed.
    MessageBoxW(hWnd, text.c_str(), caption.c_str(), MB_OK);
    return IDOK;
}
