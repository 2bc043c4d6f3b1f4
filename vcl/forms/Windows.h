#ifndef VCL_FORMS_WINDOWS_H
#define VCL_FORMS_WINDOWS_H

// The program's own Windows unit, as form-designer code includes it: the few
// user32 names app/ and calc/ call, with no <windows.h> behind them.

struct HWND__;
using HWND = HWND__*;  // a window; the backend decides what it points at
using UINT = unsigned int;
using LPCSTR = const char*;

constexpr UINT MB_OK = 0x00000000;
constexpr int IDOK = 1;

// A modal message box owned by hWnd, which stays disabled until the box is
// dismissed. Texts are Windows-1251. Only MB_OK with no icon is supported;
// returns IDOK.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

#endif
