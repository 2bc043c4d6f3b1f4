#include "vcl/win32/Win32Native.h"

namespace vcl::native {

// The system box disables its owner until it is dismissed.
void ShowMessageBox(HWND owner, const AnsiString& text, const AnsiString& caption)
{
    MessageBoxW(owner, vcl::win32::ToWide(text).c_str(), vcl::win32::ToWide(caption).c_str(), MB_OK);
}

// A GUI program has no console: standard error goes nowhere. Unowned, so
// that the box has a taskbar button of its own: the application window
// that carries the program's is not shown before Run.
void ShowStartupFailure(const AnsiString& message, const AnsiString& title)
{
    MessageBoxW(nullptr, vcl::win32::ToWide(message).c_str(), vcl::win32::ToWide(title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace vcl::native
