#include "vcl/win32/Win32Native.h"

#include <algorithm>
#include <cstdio>

#include <commctrl.h>

using vcl::win32::ControlOf;

namespace vcl::win32 {

namespace {

const wchar_t* FormClass()
{
    static const std::wstring name = ProgramNamed(L".TForm");
    return name.c_str();
}

const wchar_t* ApplicationClass()
{
    static const std::wstring name = ProgramNamed(L".TApplication");
    return name.c_str();
}

const wchar_t* ParkingClass()
{
    static const std::wstring name = ProgramNamed(L".Parking");
    return name.c_str();
}

// Where a form keeps the control that had the focus when it was deactivated.
const wchar_t* FocusProperty()
{
    static const std::wstring name = ProgramNamed(L".focus");
    return name.c_str();
}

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

void SetIcons(HWND hwnd)
{
    if (Icons().big != nullptr)
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icons().big));
    if (Icons().little != nullptr)
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icons().little));
}

HWND MainFormWindow()
{
    TForm* form = Application != nullptr ? Application->MainForm() : nullptr;
    return form != nullptr ? form->Handle() : nullptr;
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
    case WM_CLOSE:
        ShowWindow(hwnd, SW_HIDE);
        if (hwnd == MainFormWindow()) {
            ShowWindow(ApplicationWindow(), SW_HIDE);
            PostQuitMessage(0);
        }
        return 0;
    case WM_SETTINGCHANGE:
        ReadDecimalSeparator();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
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
    case WM_SETTINGCHANGE:
        ReadDecimalSeparator();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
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

HWND MakeForm()
{
    RegisterClasses();
    const TFrameStyle frame = FrameStyle(TFormBorderStyle::bsSizeable);
    HWND hwnd = CreateWindowExW(frame.exStyle, FormClass(), L"", frame.style | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                ApplicationWindow(), nullptr, Instance(), nullptr);
    if (hwnd == nullptr)
        throw Exception("cannot make a window for a form");
    SetIcons(hwnd);
    return hwnd;
}

}  // namespace

const wchar_t* FormClassName() { return FormClass(); }

HWND ApplicationWindow()
{
    HWND& hwnd = ApplicationHandle();
    if (hwnd == nullptr) {
        RegisterClasses();
        // Visible but of no size, so that only its taskbar button shows.
        const std::wstring title = ToWide(Application != nullptr ? Application->GetTitle() : AnsiString());
        hwnd = CreateWindowExW(0, ApplicationClass(), title.c_str(),
                               WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                               GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                               nullptr, Instance(), nullptr);
        if (hwnd == nullptr)
            throw Exception("cannot make the application window");
        SetIcons(hwnd);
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

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<TNativeControl>(vcl::win32::MakeForm(), true))
{
    SetColor(clBtnFace);
    SetFont(TFontData{});
    SetParentFont(false);
}

TForm::~TForm() = default;

int TForm::GetClientWidth() const { return Native().width; }
int TForm::GetClientHeight() const { return Native().height; }
void TForm::SetClientWidth(const int& value) { ResizeClient(value, Native().height); }
void TForm::SetClientHeight(const int& value) { ResizeClient(Native().width, value); }

void TForm::SetBorderStyle(const TFormBorderStyle& value)
{
    borderStyle_ = value;
    const vcl::win32::TFrameStyle frame = vcl::win32::FrameStyle(value);
    HWND hwnd = Handle();
    const LONG_PTR kept = GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED | WS_CLIPCHILDREN);
    SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(frame.style) | kept);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(frame.exStyle));
    // The client area keeps its size; the frame around it changes.
    vcl::win32::ApplyGeometry(*this);
}

void TForm::ResizeClient(int width, int height)
{
    Native().width = std::max(0, width);
    Native().height = std::max(0, height);
    vcl::win32::ApplyGeometry(*this);
}

void TForm::Show()
{
    HWND hwnd = Handle();
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    SetForegroundWindow(hwnd);
    // The first control in the tab order starts with the focus.
    if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE))
        SetFocus(first);
}

void TForm::Close() { SendMessageW(Handle(), WM_CLOSE, 0, 0); }

namespace {

// The dialog keys IsDialogMessage leaves to a dialog's default button.
bool HandleButtonKey(const TForm& form, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE))
        return false;
    HWND focus = GetFocus();
    for (HWND w = focus; w != nullptr && w != form.Handle(); w = GetParent(w))
        if (SendMessageW(w, CB_GETDROPPEDSTATE, 0, 0) != 0 && dynamic_cast<TComboBox*>(ControlOf(w)) != nullptr)
            return false;  // the open list takes the key
    TButton* target = nullptr;
    if (msg.wParam == VK_RETURN)
        target = dynamic_cast<TButton*>(ControlOf(focus));
    for (int i = 0; target == nullptr && i < form.ControlCount(); ++i) {
        auto* button = dynamic_cast<TButton*>(form.Controls(i));
        if (button != nullptr && IsWindowVisible(button->Handle()) &&
            (msg.wParam == VK_RETURN ? button->Default() : button->Cancel()))
            target = button;
    }
    if (target == nullptr)
        return false;
    target->Click();
    return true;
}

}  // namespace

void vcl::win32::Dispatch(MSG& msg)
{
    HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    auto* form = dynamic_cast<TForm*>(ControlOf(root));
    if (form != nullptr && (HandleButtonKey(*form, msg) || IsDialogMessageW(root, &msg)))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    // Forms go before the windows that own and hold them.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    for (HWND* hwnd : {&vcl::win32::ApplicationHandle(), &vcl::win32::ParkingHandle()}) {
        if (*hwnd != nullptr)
            DestroyWindow(*hwnd);
        *hwnd = nullptr;
    }
}

void TApplication::Initialize()
{
    vcl::win32::ApplicationWindow();
    vcl::win32::ReadDecimalSeparator();
}

void TApplication::SetTitle(const AnsiString& value)
{
    title_ = value;
    // Only the application window: the main window's own title stays its caption.
    vcl::win32::SetTextOf(vcl::win32::ApplicationWindow(), value);
}

void TApplication::Run()
{
    if (mainForm_ == nullptr)
        return;
    ShowWindow(vcl::win32::ApplicationWindow(), SW_SHOWNOACTIVATE);
    mainForm_->Show();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        vcl::win32::Dispatch(msg);
}

void TApplication::ShowException(const std::exception& e)
{
    std::fprintf(stderr, "%s: %s\n", vcl::ProgramName().c_str(), e.what());
    std::fflush(stderr);
}
