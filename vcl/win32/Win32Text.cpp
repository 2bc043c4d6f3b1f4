/*
 * Converts text between the layer's code page 1251 strings and the UTF-16 that Win32's wide calls
 * use, and scales 96 dpi sizes to the screen. Our names and the resolution are computed on first
 * use, then kept.
 */
#include "vcl/win32/Win32Native.h"

#include <array>

#include "vcl/rtl/Cp1251.h"
#include "vcl/rtl/SysUtils.h"

namespace vcl::win32 {

std::wstring ToWide(std::string_view text)
{
    const std::u16string wide = Cp1251ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

const wchar_t* OurName(TOurName which)
{
    // Asked for once: the program's name is that of its file, which stays.
    static const std::array<std::wstring, 6> names = [] {
        const std::wstring program = ToWide(vcl::ProgramName());
        // Must follow the order of TOurName, whose value is the index.
        return std::array<std::wstring, 6>{program + L".TForm", program + L".TApplication", program + L".Parking",
                                           program + L".focus", program + L".control",      program + L".completes"};
    }();
    // The pointer stays valid because the array is static.
    return names.at(static_cast<std::size_t>(which)).c_str();
}

AnsiString FromWide(std::wstring_view text)
{
    return Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

AnsiString WindowText(HWND hwnd)
{
    // One more for the terminating null, which the resize below drops.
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

// MulDiv rounds to nearest: at 120 dpi, 15 gives 18.75, so 19.
int Scale(int designPixels) { return MulDiv(designPixels, Dpi(), 96); }

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

}  // namespace vcl::win32
