// FormContractsTest on Win32: the application's windows as the system
// lists them, and the system's message boxes.
#include "vcl/win32/Win32Native.h"

#include <string>

#include "tests/forms/FormContracts.h"
#include "tests/win32/Win32Testing.h"
#include "vcl/forms/StdCtrls.h"

namespace form_contracts {

namespace {

// Sets the flag behind `found` for a top-level window of either class. It is never cleared here,
// so the caller must start it at false and a later window of another class does not undo a match.
BOOL CALLBACK FindOurs(HWND hwnd, LPARAM found)
{
    const std::wstring name = win32_testing::ClassOf(hwnd);
    if (name == vcl::win32::OurName(vcl::win32::TOurName::ApplicationClass) ||
        name == vcl::win32::OurName(vcl::win32::TOurName::ParkingClass))
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

// A timer without a window carries no object to its callback, so the action waits here. There is
// one slot: a later WhenIdle replaces what it holds.
std::function<void()> idle;
void CALLBACK RunIdle(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer repeats until it is killed. Killing it before the action runs keeps it to one run,
    // even when the action pumps messages itself.
    KillTimer(nullptr, timer);
    if (idle)
        idle();
}

HWND WindowOf(const TControl& control) { return vcl::win32::Window(control); }

// Screen pixels back to 96 dpi units, rounded to the nearest: at 144 dpi, 150 pixels give 100.
int Unscaled(int screenPixels) { return MulDiv(screenPixels, 96, vcl::win32::Dpi()); }

TRgb Rgb(COLORREF colour) { return {GetRValue(colour), GetGValue(colour), GetBValue(colour)}; }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// The edit field inside a combo box. Null when the call fails, as it does for a window that is no
// combo box; TypeInto and PressIn then use the control's own window.
HWND EditPartOf(HWND box)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    return GetComboBoxInfo(box, &info) ? info.hwndItem : nullptr;
}

// What the control's window is painted with: the colours its parent hands
// it when it asks before painting.
struct TPaintColours {
    COLORREF text;
    COLORREF background;
};

// Plays the part of a control about to paint: the parent sets the text colour on the DC and
// returns the background brush. A memory DC is enough, as nothing is drawn. A class other than
// Static or Edit is asked about as a button.
TPaintColours PaintColoursOf(HWND hwnd)
{
    const std::wstring name = win32_testing::ClassOf(hwnd);
    const UINT message = name == L"Static" ? WM_CTLCOLORSTATIC : name == L"Edit" ? WM_CTLCOLOREDIT : WM_CTLCOLORBTN;
    HDC dc = CreateCompatibleDC(nullptr);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(hwnd), message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    LOGBRUSH logBrush{};
    GetObjectW(brush, sizeof logBrush, &logBrush);
    // The text colour lives in the DC, so it is read before DeleteDC. The brush is the parent's
    // and is not deleted here.
    const TPaintColours colours{GetTextColor(dc), logBrush.lbColor};
    DeleteDC(dc);
    return colours;
}

// The colour a form's background is erased with.
COLORREF ErasedWith(HWND form)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC: a fresh memory DC holds a monochrome bitmap, and one compatible
    // with that would lose the colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(form, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const COLORREF colour = GetPixel(dc, 0, 0);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return colour;
}

// A key as the message loop gets it from the keyboard, to the focused
// window, or to `window` while nothing has the focus.
void KeyDown(HWND window, WPARAM key)
{
    HWND focus = GetFocus();
    MSG msg{};
    msg.hwnd = focus != nullptr ? focus : window;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    vcl::win32::Dispatch(msg);
}

// The form's control that is `hwnd` or contains it. The IsChild test is what names a combo box
// when the focus is in its inner edit field.
std::string NameOf(const TForm& form, HWND hwnd)
{
    for (int i = 0; hwnd != nullptr && i < form.ControlCount(); ++i) {
        HWND candidate = WindowOf(*form.Controls(i));
        if (candidate == hwnd || IsChild(candidate, hwnd))
            return form.Controls(i)->Name;
    }
    return hwnd != nullptr ? "another window" : "nothing";
}

// Pumps until the condition holds, waking for each new message; false if it
// never does.
bool PumpUntil(const std::function<bool()>& holds)
{
    const ULONGLONG until = GetTickCount64() + 5000;
    while (!holds()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= until)
            return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        win32_testing::Pump();
    }
    return true;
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

// Windows makes WM_TIMER only when no other message is waiting, so the action runs after what is
// already queued. It needs a running message loop, and the action is stored before the timer can
// fire.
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

// A form's place is the screen's own pixels, as Windows places a window.
TSeenPlace PlaceShown(const TControl& control)
{
    HWND hwnd = WindowOf(control);
    RECT r{};
    if (dynamic_cast<const TForm*>(&control) != nullptr) {
        GetWindowRect(hwnd, &r);
        RECT client{};
        GetClientRect(hwnd, &client);
        // Only the size is scaled back. At 144 dpi a form at 300,200 with a 450x300 client area
        // gives 300, 200, 300, 200. A client rectangle starts at 0,0, so its right and bottom are
        // the width and height.
        return {r.left, r.top, Unscaled(client.right), Unscaled(client.bottom)};
    }
    GetWindowRect(hwnd, &r);
    // The rectangle is passed as two points, turning both corners from screen to parent
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return {Unscaled(r.left), Unscaled(r.top), Unscaled(r.right - r.left), Unscaled(r.bottom - r.top)};
}

std::u16string TextShown(const TControl& control)
{
    const std::wstring text = win32_testing::Text(WindowOf(control));
    return std::u16string(text.begin(), text.end());
}

std::vector<std::u16string> ItemsListed(const TComboBox& box)
{
    HWND hwnd = WindowOf(box);
    std::vector<std::u16string> items;
    const auto count = static_cast<int>(SendMessageW(hwnd, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT also writes a terminating NUL, which the reported length leaves out. An
        // item of 3 characters gets a buffer of 4, and the resize to the returned length brings it
        // back to 3.
        std::wstring item(static_cast<std::size_t>(SendMessageW(hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) + 1,
                          L'\0');
        item.resize(static_cast<std::size_t>(
            SendMessageW(hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()))));
        items.emplace_back(item.begin(), item.end());
    }
    return items;
}

TSeenFont FontShown(const TControl& control)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(WindowOf(control), WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    GetObjectW(font, sizeof logFont, &logFont);
    const std::wstring face = logFont.lfFaceName;
    // A negative lfHeight is a character height, so the sign is turned before scaling: -29 at 144
    // dpi gives 19.
    TSeenFont seen{std::u16string(face.begin(), face.end()), Unscaled(-logFont.lfHeight), {}, logFont.lfCharSet};
    if (logFont.lfWeight >= FW_BOLD)
        seen.style.insert(TFontStyle::fsBold);
    if (logFont.lfItalic)
        seen.style.insert(TFontStyle::fsItalic);
    if (logFont.lfUnderline)
        seen.style.insert(TFontStyle::fsUnderline);
    if (logFont.lfStrikeOut)
        seen.style.insert(TFontStyle::fsStrikeOut);
    return seen;
}

// A form paints its own background, so it is made to erase a bitmap; another control takes its
// colour from its parent's answer.
TRgb BackgroundShown(const TControl& control)
{
    if (dynamic_cast<const TForm*>(&control) != nullptr)
        return Rgb(ErasedWith(WindowOf(control)));
    return Rgb(PaintColoursOf(WindowOf(control)).background);
}

TRgb TextColourShown(const TControl& control) { return Rgb(PaintColoursOf(WindowOf(control)).text); }

// A colour other than clBtnFace and clWindow is answered with the window text colour.
TRgb SystemColour(TColor colour)
{
    if (colour == clBtnFace)
        return Rgb(GetSysColor(COLOR_BTNFACE));
    if (colour == clWindow)
        return Rgb(GetSysColor(COLOR_WINDOW));
    return Rgb(GetSysColor(COLOR_WINDOWTEXT));
}

bool UserCanResize(const TForm& form) { return (StyleOf(WindowOf(form)) & WS_THICKFRAME) != 0; }

std::optional<std::string> FrameShown(const TForm& form)
{
    HWND hwnd = WindowOf(form);
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    // WS_CAPTION is two bits, one of them WS_BORDER. Comparing with the whole mask keeps a window
    // with only a border from counting as titled.
    if ((StyleOf(hwnd) & WS_CAPTION) != WS_CAPTION)
        return "none";
    // Tested before the dialog frame, so a window with both styles is a tool window.
    if (exStyle & WS_EX_TOOLWINDOW)
        return "tool window";
    if (exStyle & WS_EX_DLGMODALFRAME)
        return "dialog";
    return "title bar";
}

// As the dialog keys and accessibility ask a button whether it is the default.
bool ShownAsDefault(const TButton& button)
{
    return (SendMessageW(WindowOf(button), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
}

bool TakesTyping(const TComboBox& box) { return EditPartOf(WindowOf(box)) != nullptr; }

// The low two bits hold the kind as a number: simple 1, drop-down 2, drop-down list 3. A plain bit
// test for 1 would accept 3 too.
std::optional<bool> ListAlwaysOpen(const TComboBox& box) { return (StyleOf(WindowOf(box)) & 3) == CBS_SIMPLE; }

// What CB_GETDROPPEDCONTROLRECT spans: Wine sizes the rows of a list that is
// not drawn by its owner to the font, whatever the box is told.
std::optional<int> DroppedHeight(const TComboBox& box)
{
    RECT r{};
    SendMessageW(WindowOf(box), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    return Unscaled(r.bottom - r.top);
}

// The first name is where the focus already stands, so a count of 3 sends two Tabs.
std::vector<std::string> FocusWalk(TForm& form, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            KeyDown(form.Handle(), VK_TAB);
        names.push_back(NameOf(form, GetFocus()));
    }
    return names;
}

// The characters as TranslateMessage makes them of the keys.
void TypeInto(TWinControl& control, const std::u16string& text)
{
    HWND hwnd = WindowOf(control);
    if (HWND edit = EditPartOf(hwnd))
        hwnd = edit;
    SetFocus(hwnd);
    // Sent straight to the window, past the queue and Dispatch, with a repeat count of 1.
    for (const char16_t c : text)
        SendMessageW(hwnd, WM_CHAR, c, 1);
}

// BM_CLICK is what accessibility's default action on a button sends.
void ClickNatively(TButton& button) { SendMessageW(WindowOf(button), BM_CLICK, 0, 0); }

// Unlike TypeInto's characters, the key goes through Dispatch, as the program's loop would pass
// it. A key other than Enter is sent as Escape.
void PressIn(TWinControl& control, TDialogKey key)
{
    HWND hwnd = WindowOf(control);
    if (HWND edit = EditPartOf(hwnd))
        hwnd = edit;
    SetFocus(hwnd);
    KeyDown(hwnd, key == TDialogKey::Enter ? VK_RETURN : VK_ESCAPE);
}

void FocusOn(TWinControl& control)
{
    SetFocus(WindowOf(control));
    win32_testing::Pump();
}

// As Wine's X11 driver does when the X focus leaves the program's windows:
// the desktop becomes the foreground window.
bool TakeActivationAway(TForm& form)
{
    SetForegroundWindow(GetDesktopWindow());
    return PumpUntil([&] { return GetActiveWindow() != WindowOf(form); });
}

std::string FocusOnceActive(TForm& form)
{
    HWND hwnd = WindowOf(form);
    if (GetActiveWindow() != hwnd)
        SetForegroundWindow(hwnd);
    PumpUntil([&] { return GetActiveWindow() == hwnd; });
    return NameOf(form, GetFocus());
}

const bool StartupFailureShowsABox = true;

// The system reads a field's name from the static just before it.
TWinControl* FieldNamedNatively(const TLabel& label)
{
    // Null when the label is last in Z order, when the next window is no control of the same
    // parent, or when that control is not a TWinControl.
    const TWinControl* parent = label.GetParent();
    const HWND next = GetWindow(label.Native().hwnd, GW_HWNDNEXT);
    for (int i = 0; next != nullptr && parent != nullptr && i < parent->ControlCount(); ++i)
        if (parent->Controls(i)->Native().hwnd == next)
            return dynamic_cast<TWinControl*>(parent->Controls(i));
    return nullptr;
}

const bool LabelsCanNameNoField = false;

}  // namespace form_contracts
