// FormContractsTest on Win32: the application's windows as the system
// lists them, and the system's message boxes.
#include "vcl/win32/Win32Native.h"

#include <string>

#include "tests/forms/FormContracts.h"
#include "tests/win32/Win32Testing.h"
#include "vcl/forms/StdCtrls.h"

namespace form_contracts {

namespace {

BOOL CALLBACK FindOurs(HWND hwnd, LPARAM found)
{
    const std::wstring name = win32_testing::ClassOf(hwnd);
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
    for (const win32_testing::TBox& box : win32_testing::BoxesShownBy(action))
        boxes.push_back(
            {std::u16string(box.caption.begin(), box.caption.end()), std::u16string(box.text.begin(), box.text.end())});
    return boxes;
}

bool ShownOnScreen(const TWinControl& control) { return IsWindowVisible(control.Handle()) != FALSE; }

const bool StartupFailureShowsABox = true;

// The system reads a field's name from the static just before it.
TWinControl* FieldNamedNatively(const TLabel& label)
{
    const TWinControl* parent = label.GetParent();
    const HWND next = GetWindow(label.Native().hwnd, GW_HWNDNEXT);
    for (int i = 0; next != nullptr && parent != nullptr && i < parent->ControlCount(); ++i)
        if (parent->Controls(i)->Native().hwnd == next)
            return dynamic_cast<TWinControl*>(parent->Controls(i));
    return nullptr;
}

const bool LabelsCanNameNoField = false;

}  // namespace form_contracts
