// FormContractsTest on Win32: the application's windows as the system
// lists them, and the system's message boxes.
#include "vcl/win32/Win32Native.h"

#include <string>

#include "tests/forms/FormContracts.h"

namespace form_contracts {

namespace {

std::u16string TextOf(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return std::u16string(text.begin(), text.end());
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[128] = {};
    GetClassNameW(hwnd, name, 128);
    return name;
}

BOOL CALLBACK FindOurs(HWND hwnd, LPARAM found)
{
    const std::wstring name = ClassOf(hwnd);
    if (name == vcl::win32::OurName(vcl::win32::TOurName::ApplicationClass) ||
        name == vcl::win32::OurName(vcl::win32::TOurName::ParkingClass))
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

std::function<void()> idle;
void CALLBACK RunIdle(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    if (idle)
        idle();
}

std::vector<TShownBox>* shown = nullptr;

BOOL CALLBACK AnswerBox(HWND hwnd, LPARAM)
{
    if (!IsWindowVisible(hwnd) || ClassOf(hwnd) != L"#32770")
        return TRUE;
    wchar_t text[256] = {};
    GetDlgItemTextW(hwnd, 0xFFFF, text, 256);  // the message's static
    const std::wstring wide = text;
    shown->push_back({TextOf(hwnd), std::u16string(wide.begin(), wide.end())});
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK WatchForBoxes(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0); }

}  // namespace

void StartToolkit() { Application->Initialize(); }

void StopToolkit() { vcl::native::StopToolkit(0); }

// The application's own windows, among those of the thread.
bool ToolkitIsUp()
{
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), FindOurs, reinterpret_cast<LPARAM>(&found));
    return found;
}

void WhenIdle(std::function<void()> action)
{
    idle = std::move(action);
    SetTimer(nullptr, 0, 0, RunIdle);
}

std::vector<TShownBox> BoxesShownBy(const std::function<void()>& action)
{
    std::vector<TShownBox> boxes;
    shown = &boxes;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, WatchForBoxes);
    action();
    KillTimer(nullptr, timer);
    shown = nullptr;
    return boxes;
}

bool ShownOnScreen(const TWinControl& control) { return IsWindowVisible(control.Handle()) != FALSE; }

const bool StartupFailureShowsABox = true;

}  // namespace form_contracts
