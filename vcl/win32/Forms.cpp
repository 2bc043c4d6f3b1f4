#include "vcl/win32/Win32Native.h"

#include <algorithm>
#include <cstdio>

#include <commctrl.h>

#include "vcl/rtl/StartupMarks.h"

using vcl::win32::ControlOf;

namespace vcl::win32 {

namespace {

const wchar_t* FormClass() { return OurName(TOurName::FormClass); }
const wchar_t* ApplicationClass() { return OurName(TOurName::ApplicationClass); }
const wchar_t* ParkingClass() { return OurName(TOurName::ParkingClass); }
// Where a form keeps the control that had the focus when it was deactivated.
const wchar_t* FocusProperty() { return OurName(TOurName::FocusProperty); }

struct TIcons {
    HICON big = nullptr;
    HICON little = nullptr;
};

const TIcons& Icons()
{
    static const TIcons icons = [] {
        TIcons i;
        i.big = static_cast<HICON>(LoadImageW(Instance(), L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                              GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
        i.little = static_cast<HICON>(LoadImageW(Instance(), L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        return i;
    }();
    return icons;
}

HWND MainFormWindow()
{
    TForm* form = Application != nullptr ? Application->MainForm() : nullptr;
    return form != nullptr ? form->Handle() : nullptr;
}

// What both of our top-level windows do with the rest. The system tells
// every top-level window of a change of the regional settings.
LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTINGCHANGE)
        ReadDecimalSeparator();
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (HandleChildMessage(hwnd, message, wParam, lParam, result))
        return result;
    auto* form = static_cast<TForm*>(ControlOf(hwnd));
    switch (message) {
    case WM_ERASEBKGND:
        if (form != nullptr && form->Native().brush == nullptr && form->Native().colorSet) {
            form->Native().brush = CreateSolidBrush(ToColorRef(form->Color()));
        }
        if (form != nullptr && form->Native().brush != nullptr) {
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r, form->Native().brush);
            return 1;
        }
        break;
    case WM_ACTIVATE:
        // Keep the focus where the user left it when the window comes back.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(hwnd, focus))
                SetPropW(hwnd, FocusProperty(), focus);
        } else {
            auto focus = static_cast<HWND>(GetPropW(hwnd, FocusProperty()));
            if (focus == nullptr || !IsWindow(focus) || !IsChild(hwnd, focus))
                focus = GetNextDlgTabItem(hwnd, nullptr, FALSE);
            if (focus != nullptr)
                SetFocus(focus);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The main window goes down with the taskbar button it does not own.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && hwnd == MainFormWindow()) {
            ShowWindow(ApplicationWindow(), SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_SETTEXT: {
        // A caption of its own names the form instead of the title.
        const LRESULT r = DefaultProc(hwnd, message, wParam, lParam);
        if (form != nullptr)
            AnnounceTitle(*form);
        return r;
    }
    case WM_GETOBJECT:
        // Before the system makes the object that reads the annotations.
        if (form != nullptr)
            AccessibleObjectAsked(*form);
        break;
    case WM_DESTROY:
        ForgetAnnouncedTitle(hwnd);
        break;
    case WM_CLOSE:
        ShowWindow(hwnd, SW_HIDE);
        if (hwnd == MainFormWindow()) {
            ShowWindow(ApplicationWindow(), SW_HIDE);
            PostQuitMessage(0);
        }
        return 0;
    default:
        break;
    }
    return DefaultProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // Clicking the taskbar button activates the application window: pass
        // it on to the main window, or to the box it is showing.
        if (LOWORD(wParam) != WA_INACTIVE) {
            HWND popup = GetLastActivePopup(hwnd);
            if (popup == hwnd)
                popup = MainFormWindow();
            if (popup != nullptr && IsWindowVisible(popup) && IsWindowEnabled(popup))
                SetActiveWindow(popup);
        }
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_RESTORE) {
            const LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
            if (HWND main = MainFormWindow(); main != nullptr && IsWindowVisible(main))
                SetActiveWindow(main);
            return r;
        }
        break;
    case WM_CLOSE:
        if (HWND main = MainFormWindow())
            PostMessageW(main, WM_CLOSE, 0, 0);
        else
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefaultProc(hwnd, message, wParam, lParam);
}

void RegisterClasses()
{
    static const bool registered = [] {
        WNDCLASSEXW form{};
        form.cbSize = sizeof form;
        form.style = CS_DBLCLKS;
        form.lpfnWndProc = FormProc;
        form.hInstance = Instance();
        form.hIcon = Icons().big;
        form.hIconSm = Icons().little;
        form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = FormClass();
        RegisterClassExW(&form);
        WNDCLASSEXW application = form;
        application.lpfnWndProc = ApplicationProc;
        application.lpszClassName = ApplicationClass();
        RegisterClassExW(&application);
        WNDCLASSEXW parking = form;
        parking.lpfnWndProc = DefWindowProcW;
        parking.lpszClassName = ParkingClass();
        RegisterClassExW(&parking);
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        return true;
    }();
    (void)registered;
}

HWND& ApplicationHandle()
{
    static HWND hwnd = nullptr;
    return hwnd;
}

HWND& ParkingHandle()
{
    static HWND hwnd = nullptr;
    return hwnd;
}

struct TFrameStyle {
    DWORD style;
    DWORD exStyle;
};

TFrameStyle FrameStyle(TFormBorderStyle border)
{
    constexpr DWORD CaptionStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    switch (border) {
    case TFormBorderStyle::bsNone:
        return {WS_POPUP, 0};
    case TFormBorderStyle::bsSingle:
        return {CaptionStyle, 0};
    case TFormBorderStyle::bsDialog:
        return {WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME};
    case TFormBorderStyle::bsToolWindow:
        return {WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW};
    case TFormBorderStyle::bsSizeToolWin:
        return {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW};
    default:
        return {CaptionStyle | WS_THICKFRAME, 0};
    }
}

}  // namespace

HWND ApplicationWindow()
{
    HWND& hwnd = ApplicationHandle();
    if (hwnd == nullptr) {
        RegisterClasses();
        QW_MARK("classes registered");
        // Visible but of no size, so that only its taskbar button shows.
        const std::wstring title = ToWide(Application != nullptr ? Application->GetTitle() : AnsiString());
        hwnd = CreateWindowExW(0, ApplicationClass(), title.c_str(),
                               WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                               GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                               nullptr, Instance(), nullptr);
        if (hwnd == nullptr)
            throw Exception("cannot make the application window");
    }
    return hwnd;
}

HWND ParkingWindow()
{
    HWND& hwnd = ParkingHandle();
    if (hwnd == nullptr) {
        RegisterClasses();
        hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, ParkingClass(), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               Instance(), nullptr);
        if (hwnd == nullptr)
            throw Exception("cannot make a window to hold new controls");
    }
    return hwnd;
}

}  // namespace vcl::win32

void vcl::win32::DestroyApplicationWindows()
{
    for (HWND* hwnd : {&ApplicationHandle(), &ParkingHandle()}) {
        if (*hwnd != nullptr)
            DestroyWindow(*hwnd);
        *hwnd = nullptr;
    }
}

namespace vcl::native {

// The window comes with the form's state when it is first needed; its
// class carries the icons, which the taskbar and Alt+Tab read from there.
TNativePtr MakeForm()
{
    vcl::win32::RegisterClasses();
    const vcl::win32::TFrameStyle frame = vcl::win32::FrameStyle(TFormBorderStyle::bsSizeable);
    return TNativePtr(new TNativeControl(vcl::win32::FormClass(), frame.style | WS_CLIPCHILDREN, frame.exStyle, true));
}

void SetClientSize(TForm& form, int width, int height)
{
    form.Native().width = width;
    form.Native().height = height;
    vcl::win32::ApplyGeometry(form);
}

void ApplyBorderStyle(TForm& form)
{
    const vcl::win32::TFrameStyle frame = vcl::win32::FrameStyle(form.BorderStyle);
    TNativeControl& n = form.Native();
    if (!vcl::win32::HasWindow(form)) {
        n.style = frame.style | (n.style & WS_CLIPCHILDREN);
        n.exStyle = frame.exStyle;
        return;
    }
    HWND hwnd = n.hwnd;
    const LONG_PTR kept = GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED | WS_CLIPCHILDREN);
    SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(frame.style) | kept);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(frame.exStyle));
    // The client area keeps its size; the frame around it changes.
    vcl::win32::ApplyGeometry(form);
}

void Loaded(TForm& form) { vcl::win32::MakeFormWindows(form); }

// The dialog keys find the first control of the tab order themselves: it
// is the first in Z order (ApplyTabOrder).
void ShowForm(TForm& form, const std::vector<TWinControl*>& tabOrder)
{
    (void)tabOrder;
    // Whole or not at all: a control without its window yet gets it first.
    vcl::win32::MakeFormWindows(form);
    HWND hwnd = form.Native().hwnd;
    vcl::win32::AnnounceTitle(form);
    ShowWindow(hwnd, SW_SHOW);
    QW_MARK("window shown");
    UpdateWindow(hwnd);
    QW_MARK("form painted");
    SetForegroundWindow(hwnd);
    if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE))
        SetFocus(first);
}

void CloseForm(TForm& form) { SendMessageW(form.Handle(), WM_CLOSE, 0, 0); }

}  // namespace vcl::native
