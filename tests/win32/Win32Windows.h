#ifndef TESTS_WIN32_WIN32WINDOWS_H
#define TESTS_WIN32_WIN32WINDOWS_H

// The system's windows read as a test reads them, with user32 alone: the
// suites inside the program's process and DriveProgram outside it share these.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace win32_testing {

// A window of this process's: another process's controls answer no
// GetWindowText (DriveProgram sends WM_GETTEXT instead).
std::wstring Text(HWND hwnd);

std::wstring ClassOf(HWND hwnd);

// The window's rectangle in its parent's client coordinates.
RECT RectInClient(HWND child, HWND parent);

// The screen's logical dpi, as the prefix's LogPixels sets it.
int ScreenDpi();

// UTF-8, for failure messages.
std::string Narrow(const std::wstring& text);

// Another process's window, through WM_GETTEXT and WM_SETTEXT, each given
// five seconds; "<no answer>" from one that does not answer.
std::wstring RemoteText(HWND hwnd);
void SetRemoteText(HWND hwnd, const std::wstring& text);

// The process's top-level windows, in Z order.
std::vector<HWND> TopLevelWindowsOf(DWORD pid);

// Until the condition holds; false if it still does not after `patience` ms.
bool WaitFor(const std::function<bool()>& condition, DWORD patience);

}  // namespace win32_testing

#endif
