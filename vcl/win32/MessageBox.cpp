#include "vcl/win32/Win32Native.h"

namespace vcl::native {

// The system box disables its owner until it is dismissed.
void ShowMessageBox(HWND owner, const AnsiString& text, const AnsiString& caption)
{
    MessageBoxW(owner, vcl::win32::ToWide(text).c_str(), vcl::win32::ToWide(caption).c_str(), MB_OK);
}

}  // namespace vcl::native
