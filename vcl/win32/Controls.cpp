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

TControl::TControl(TComponent* AOwner, std::unique_ptr<TNativeControl> native)
    : TComponent(AOwner), native_(std::move(native))
{
    vcl::win32::Bind(native_->hwnd, this);
}

TControl::~TControl()
{
    if (parent_ != nullptr) {
        std::erase(parent_->controls_, this);
        std::erase(parent_->tabOrder_, this);
    }
}

int TControl::GetLeft() const { return native_->left; }
int TControl::GetTop() const { return native_->top; }
int TControl::GetWidth() const { return native_->width; }
int TControl::GetHeight() const { return native_->height; }

void TControl::SetLeft(const int& value)
{
    native_->left = value;
    vcl::win32::ApplyGeometry(*this);
}

void TControl::SetTop(const int& value)
{
    native_->top = value;
    vcl::win32::ApplyGeometry(*this);
}

void TControl::SetWidth(const int& value)
{
    native_->width = std::max(0, value);
    vcl::win32::ApplyGeometry(*this);
}

void TControl::SetHeight(const int& value)
{
    native_->height = std::max(0, value);
    vcl::win32::ApplyGeometry(*this);
}

void TControl::AttachNative(TWinControl* parent)
{
    ::SetParent(native_->hwnd, parent != nullptr ? parent->native_->hwnd : vcl::win32::ParkingWindow());
    // Z order follows creation; the tab order then lifts the focusable ones.
    if (parent != nullptr)
        SetWindowPos(native_->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TControl::FollowParentFont()
{
    if (parent_ != nullptr)
        ApplyFont();
}

AnsiString TControl::GetCaption() const { return vcl::win32::WindowText(native_->hwnd); }
void TControl::SetCaption(const AnsiString& value) { vcl::win32::SetTextOf(native_->hwnd, value); }

void TControl::ApplyFont()
{
    const std::wstring face = vcl::win32::ToWide(font_.Name);
    // A negative height is the character height, as CreateFont reads it too.
    HFONT font =
        CreateFontW(Scale(font_.Height), 0, 0, 0, font_.Style.contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL,
                    font_.Style.contains(TFontStyle::fsItalic), font_.Style.contains(TFontStyle::fsUnderline),
                    font_.Style.contains(TFontStyle::fsStrikeOut), font_.Charset, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    SendMessageW(native_->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (native_->font != nullptr)
        DeleteObject(native_->font);
    native_->font = font;
    // A drop-down measures its field by the font, a label itself.
    if (dynamic_cast<TComboBox*>(this) != nullptr || dynamic_cast<TLabel*>(this) != nullptr)
        vcl::win32::ApplyGeometry(*this);
    // Children that inherit the font follow, as in the designer.
    if (auto* container = dynamic_cast<TWinControl*>(this)) {
        for (TControl* child : container->controls_) {
            if (child->parentFont_) {
                child->font_ = font_;
                child->ApplyFont();
            }
        }
    }
}

void TControl::SetColor(const TColor& value)
{
    color_ = value;
    native_->colorSet = true;
    if (native_->brush != nullptr) {
        DeleteObject(native_->brush);
        native_->brush = nullptr;
    }
    InvalidateRect(native_->hwnd, nullptr, TRUE);
}

bool TControl::GetVisible() const { return (GetWindowLongPtrW(native_->hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

void TControl::SetVisible(const bool& value)
{
    // A form shows only through Show, so that it comes up activated.
    if (native_->isForm && value) {
        static_cast<TForm*>(this)->Show();
        return;
    }
    ShowWindow(native_->hwnd, value ? SW_SHOWNA : SW_HIDE);
}

HWND TWinControl::Handle() const { return Native().hwnd; }

void TWinControl::ApplyTabOrder()
{
    // The dialog keys walk the children in Z order: put them in tab order on top.
    HWND after = HWND_TOP;
    for (TWinControl* control : tabOrder_) {
        SetWindowPos(control->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = control->Handle();
    }
    // Lifting the fields left their labels behind: each goes back before its own.
    for (TControl* child : controls_) {
        auto* label = dynamic_cast<TLabel*>(child);
        TWinControl* field = label != nullptr ? label->GetFocusControl() : nullptr;
        if (field != nullptr && std::find(controls_.begin(), controls_.end(), field) != controls_.end())
            vcl::win32::PlaceLabel(label->Native().hwnd, field->Handle());
    }
}
