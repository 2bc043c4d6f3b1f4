// The application's hooks: the application window and the message loop.
#include "vcl/win32/Win32Native.h"

#include "vcl/rtl/StartupMarks.h"

using vcl::win32::ControlOf;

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
    TButton* target = msg.wParam == VK_RETURN ? dynamic_cast<TButton*>(ControlOf(focus)) : nullptr;
    if (target == nullptr)
        target = DialogButton(form, msg.wParam == VK_RETURN);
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

namespace vcl::native {

void StartToolkit()
{
    vcl::win32::ApplicationWindow();
    QW_MARK("application window");
    vcl::win32::ReadDecimalSeparator();
}

// Only the application window: the main window's own title stays its
// caption. A screen reader hears the title on the main form too.
void SetTitle(const AnsiString& title)
{
    vcl::win32::SetTextOf(vcl::win32::ApplicationWindow(), title);
    if (TForm* main = Application != nullptr ? Application->MainForm() : nullptr)
        vcl::win32::AnnounceTitle(*main);
}

int RunMessageLoop(TForm& mainForm)
{
    mainForm.Show();
    // The window of the taskbar button shows once the queue first runs
    // empty, when the main window and its controls have painted: under Wine
    // showing it takes 6 ms, which the first frame would wait for.
    bool taskbarButton = false;
    MSG msg{};
    for (;;) {
        if (!taskbarButton && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            QW_MARK("queue empty");
            ShowWindow(vcl::win32::ApplicationWindow(), SW_SHOWNOACTIVATE);
            taskbarButton = true;
            QW_MARK("application window shown");
        }
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0)
            break;
        vcl::win32::Dispatch(msg);
    }
    return static_cast<int>(msg.wParam);
}

// Nothing of the system's can hang here: the windows go, the process goes on.
void StopToolkit(int exitCode)
{
    (void)exitCode;
    vcl::win32::DestroyApplicationWindows();
    vcl::win32::StopCom();
}

}  // namespace vcl::native
