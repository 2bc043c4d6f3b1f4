#include "vcl/win32/Win32Native.h"

#include <algorithm>
#include <cstdlib>

using vcl::win32::Scale;

TNativeControl::~TNativeControl()
{
    if (hwnd != nullptr && IsWindow(hwnd)) {
        vcl::win32::Bind(hwnd, nullptr);
        DestroyWindow(hwnd);
    }
    if (font != nullptr)
        DeleteObject(font);
    if (brush != nullptr)
        DeleteObject(brush);
}

namespace vcl::win32 {

COLORREF ToColorRef(TColor color)
{
    const TColorParts parts = DecodeColor(color);
    return parts.system ? GetSysColor(parts.systemIndex) : RGB(parts.r, parts.g, parts.b);
}

HWND MakeChild(const wchar_t* className, DWORD style, DWORD exStyle)
{
    static int nextId = 100;  // clear of IDOK and IDCANCEL, which the dialog keys send
    HWND hwnd = CreateWindowExW(exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, ParkingWindow(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)), Instance(), nullptr);
    if (hwnd == nullptr)
        throw Exception("cannot make a window of class " + FromWide(className));
    return hwnd;
}

namespace {

// Of the window's text, in the window's font.
SIZE TextExtent(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    SIZE extent{0, 0};
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return extent;
}

}  // namespace

void ApplyGeometry(TControl& control)
{
    TNativeControl& n = control.Native();
    if (n.isForm) {
        RECT frame{0, 0, Scale(n.width), Scale(n.height)};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(n.hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(n.hwnd, GWL_EXSTYLE)));
        // Only the layout scales: the designed place is in the screen's own
        // pixels, as Windows places a dpi-aware program's windows, and a
        // window that grew is not pushed towards the screen's edge as well.
        SetWindowPos(n.hwnd, nullptr, n.left, n.top, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        return;
    }
    int width = Scale(n.width);
    int height = Scale(n.height);
    if (dynamic_cast<TComboBox*>(&control) != nullptr) {
        // A drop-down's window also holds its list: room for eight items.
        height += 8 * Scale(static_cast<TComboBox&>(control).ItemHeight) + 2;
    } else if (dynamic_cast<TLabel*>(&control) != nullptr) {
        // A label is sized to its text. The designed box holds it at 96 dpi;
        // a scaled font rounds its glyphs on its own and can come out a
        // pixel wider than the box scaled, which would cut the text off.
        const SIZE text = TextExtent(n.hwnd);
        width = std::max(width, static_cast<int>(text.cx));
        height = std::max(height, static_cast<int>(text.cy));
    }
    SetWindowPos(n.hwnd, nullptr, Scale(n.left), Scale(n.top), width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceLabel(HWND label, HWND field)
{
    HWND previous = GetWindow(field, GW_HWNDPREV);
    if (previous == label)
        return;
    SetWindowPos(label, previous != nullptr ? previous : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool HandleChildMessage(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (void)parent;
    switch (message) {
    case WM_COMMAND: {
        auto* button = dynamic_cast<TButton*>(ControlOf(reinterpret_cast<HWND>(lParam)));
        if (button != nullptr && HIWORD(wParam) == BN_CLICKED) {
            button->Click();
            result = 0;
            return true;
        }
        return false;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
        TControl* control = ControlOf(reinterpret_cast<HWND>(lParam));
        if (control == nullptr)
            return false;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, ToColorRef(control->GetFont().Color));
        if (message == WM_CTLCOLOREDIT && !control->Native().colorSet)
            return false;  // the system's field colours, only the text colour is ours
        SetBkColor(dc, ToColorRef(control->GetColor()));
        if (control->Native().brush == nullptr)
            control->Native().brush = CreateSolidBrush(ToColorRef(control->GetColor()));
        result = reinterpret_cast<LRESULT>(control->Native().brush);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace vcl::win32

void TNativeDeleter::operator()(TNativeControl* native) const { delete native; }

namespace vcl::native {

void Adopt(TControl& control) { vcl::win32::Bind(control.Native().hwnd, &control); }

TBounds Bounds(const TControl& control)
{
    const TNativeControl& n = control.Native();
    return {n.left, n.top, n.width, n.height};
}

void Move(TControl& control, int left, int top)
{
    control.Native().left = left;
    control.Native().top = top;
    vcl::win32::ApplyGeometry(control);
}

void Resize(TControl& control, int width, int height)
{
    control.Native().width = width;
    control.Native().height = height;
    vcl::win32::ApplyGeometry(control);
}

void SetParent(TControl& control, TWinControl* parent)
{
    HWND hwnd = control.Native().hwnd;
    ::SetParent(hwnd, parent != nullptr ? parent->Native().hwnd : vcl::win32::ParkingWindow());
    // Z order follows creation; the tab order then lifts the focusable ones.
    if (parent != nullptr)
        SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

AnsiString Text(const TControl& control) { return vcl::win32::WindowText(control.Native().hwnd); }
void SetText(TControl& control, const AnsiString& text) { vcl::win32::SetTextOf(control.Native().hwnd, text); }

void SetFont(TControl& control, const TFontData& font)
{
    TNativeControl& n = control.Native();
    const std::wstring face = vcl::win32::ToWide(font.Name);
    // A negative height is the character height, as CreateFont reads it too.
    HFONT made = CreateFontW(Scale(font.Height), 0, 0, 0, font.Style.contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL,
                             font.Style.contains(TFontStyle::fsItalic), font.Style.contains(TFontStyle::fsUnderline),
                             font.Style.contains(TFontStyle::fsStrikeOut), font.Charset, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    SendMessageW(n.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    if (n.font != nullptr)
        DeleteObject(n.font);
    n.font = made;
    // A drop-down measures its field by the font, a label itself.
    if (dynamic_cast<TComboBox*>(&control) != nullptr || dynamic_cast<TLabel*>(&control) != nullptr)
        vcl::win32::ApplyGeometry(control);
}

// A window takes no font from its parent: it gets its own copy. One with no
// parent yet keeps the system's until it has one.
void FollowParentFont(TControl& control)
{
    if (control.GetParent() != nullptr)
        SetFont(control, control.GetFont());
}

void SetColor(TControl& control, TColor color)
{
    (void)color;  // the control's Color, read when the window paints
    TNativeControl& n = control.Native();
    n.colorSet = true;
    if (n.brush != nullptr) {
        DeleteObject(n.brush);
        n.brush = nullptr;
    }
    InvalidateRect(n.hwnd, nullptr, TRUE);
}

bool Visible(const TControl& control)
{
    return (GetWindowLongPtrW(control.Native().hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void SetVisible(TControl& control, bool visible)
{
    // A form shows only through Show, so that it comes up activated.
    if (control.Native().isForm && visible) {
        static_cast<TForm&>(control).Show();
        return;
    }
    ShowWindow(control.Native().hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

HWND Handle(const TWinControl& control) { return control.Native().hwnd; }

void ApplyTabOrder(TWinControl& parent, const std::vector<TWinControl*>& order)
{
    // The dialog keys walk the children in Z order: put them in tab order on top.
    HWND after = HWND_TOP;
    for (TWinControl* control : order) {
        SetWindowPos(control->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = control->Handle();
    }
    // Lifting the fields left their labels behind: each goes back before its own.
    const auto isChild = [&parent](const TControl* control) {
        for (int i = 0; i < parent.ControlCount(); ++i)
            if (parent.Controls(i) == control)
                return true;
        return false;
    };
    for (int i = 0; i < parent.ControlCount(); ++i) {
        auto* label = dynamic_cast<TLabel*>(parent.Controls(i));
        TWinControl* field = label != nullptr ? label->GetFocusControl() : nullptr;
        if (field != nullptr && isChild(field))
            vcl::win32::PlaceLabel(label->Native().hwnd, field->Handle());
    }
}

}  // namespace vcl::native
