// What the desktop shows, read as a screen reader reads it, for
// tests/package/WindowsReleaseTest.sh; every line is UTF-8:
//
//   WindowTexts.exe               each visible window's title, then its visible controls' texts, indented
//   WindowTexts.exe press TEXT    clicks the visible, enabled button labelled TEXT; exit code 1 if none is
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "tests/win32/PrintLine.h"

namespace {

std::wstring Text(HWND window)
{
    // WM_GETTEXT, not GetWindowText, which reads no control of another process.
    std::wstring text(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::wstring ClassName(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

struct Press {
    std::wstring label;
    HWND button = nullptr;
};

BOOL CALLBACK ListChild(HWND child, LPARAM)
{
    if (IsWindowVisible(child))
        PrintLine(L"  " + ClassName(child) + L"\t" + Text(child));
    return TRUE;
}

BOOL CALLBACK ListWindow(HWND window, LPARAM)
{
    if (IsWindowVisible(window)) {
        PrintLine(L"window\t" + Text(window));
        EnumChildWindows(window, ListChild, 0);
    }
    return TRUE;
}

BOOL CALLBACK FindButton(HWND child, LPARAM data)
{
    Press& press = *reinterpret_cast<Press*>(data);
    if (IsWindowVisible(child) && IsWindowEnabled(child) &&
        CompareStringOrdinal(ClassName(child).c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL &&
        Text(child) == press.label) {
        press.button = child;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindButtonIn(HWND window, LPARAM data)
{
    if (IsWindowVisible(window))
        EnumChildWindows(window, FindButton, data);
    return reinterpret_cast<Press*>(data)->button == nullptr;
}

}  // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int status = 2;
    if (argv != nullptr && argc == 1) {
        EnumWindows(ListWindow, 0);
        status = 0;
    } else if (argv != nullptr && argc == 3 && std::wstring(argv[1]) == L"press") {
        Press press{argv[2]};
        EnumWindows(FindButtonIn, reinterpret_cast<LPARAM>(&press));
        // Posted: the installer may open its next dialog before it returns.
        status = press.button != nullptr && PostMessageW(press.button, BM_CLICK, 0, 0) ? 0 : 1;
    }
    LocalFree(argv);
    return status;
}
