#include "vcl/forms/Windows.h"

#include "vcl/forms/Native.h"

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    (void)uType;  // MB_OK with no icon is the only kind the program shows
    // As user32 takes them: no text or no title shows as an empty one.
    vcl::native::ShowMessageBox(hWnd, lpText != nullptr ? lpText : "", lpCaption != nullptr ? lpCaption : "");
    return IDOK;
}
