#include "vcl/win32/Win32Native.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "vcl/rtl/StartupMarks.h"

using vcl::win32::Scale;

TNativeControl::~TNativeControl()
{
    if (hwnd != nullptr && IsWindow(hwnd)) {
        vcl::win32::Bind(hwnd, nullptr);
        DestroyWindow(hwnd);
    }
    if (brush != nullptr)
        DeleteObject(brush);
}

namespace vcl::win32 {

namespace {

// Of the control's text in its font, whether or not its window is made yet.
SIZE TextExtent(const TControl& control)
{
    const std::wstring text = ToWide(TextOf(control));
    // The window's own where it has one: a font made only for measuring
    // would be made again for the window.
    const std::shared_ptr<HFONT__> font = control.Native().font ? control.Native().font : FontOf(control.GetFont());
    SIZE extent{0, 0};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.get());
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return extent;
}

struct TPlacement {
    int x, y, width, height;
};

// Where the window goes, in screen pixels: for a form, its frame around the
// client area.
TPlacement PlacementOf(const TControl& control, DWORD style, DWORD exStyle)
{
    const TNativeControl& n = control.Native();
    if (n.isForm) {
        RECT frame{0, 0, Scale(n.width), Scale(n.height)};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        // Only the layout scales: the designed place is in the screen's own
        // pixels, as Windows places a dpi-aware program's windows, and a
        // window that grew is not pushed towards the screen's edge as well.
        return {n.left, n.top, frame.right - frame.left, frame.bottom - frame.top};
    }
    int width = Scale(n.width);
    int height = Scale(n.height);
    if (dynamic_cast<const TComboBox*>(&control) != nullptr) {
        // A drop-down's window also holds its list: room for eight items.
        height += 8 * Scale(static_cast<const TComboBox&>(control).ItemHeight) + 2;
    } else if (dynamic_cast<const TLabel*>(&control) != nullptr) {
        // A label is sized to its text. The designed box holds it at 96 dpi;
        // a scaled font rounds its glyphs on its own and can come out a
        // pixel wider than the box scaled, which would cut the text off.
        const SIZE text = TextExtent(control);
        width = std::max(width, static_cast<int>(text.cx));
        height = std::max(height, static_cast<int>(text.cy));
    }
    return {Scale(n.left), Scale(n.top), width, height};
}

HWND MakeWindow(TControl& control)
{
    static int nextId = 100;  // clear of IDOK and IDCANCEL, which the dialog keys send
    TNativeControl& n = control.Native();
    TWinControl* parent = control.GetParent();
    HWND parentWindow = nullptr;
    DWORD style = n.style;
    HMENU id = nullptr;
    if (n.isForm) {
        parentWindow = ApplicationWindow();
    } else {
        parentWindow = parent != nullptr ? Window(*parent) : ParkingWindow();
        style |= WS_CHILD | (n.visible ? WS_VISIBLE : 0);
        id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++));
    }
    // A window takes no font from its parent; one with no parent keeps the
    // system's until it has one, or the one it had (a window made again).
    // Taken first: a label is measured in it.
    const bool ownFont = n.isForm || parent != nullptr;
    if (ownFont)
        n.font = FontOf(control.GetFont());
    const TPlacement at = PlacementOf(control, style, n.exStyle);
    HWND hwnd = CreateWindowExW(n.exStyle, n.className, ToWide(n.text).c_str(), style, at.x, at.y, at.width, at.height,
                                parentWindow, id, Instance(), nullptr);
    if (hwnd == nullptr)
        throw Exception("cannot make a window of class " + FromWide(n.className));
    n.hwnd = hwnd;
    Bind(hwnd, &control);
    if (n.font)
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(n.font.get()), FALSE);
    n.Made(control);
    n.text.clear();
    return hwnd;
}

// The children in the Z order the dialog keys walk: those in the tab order
// first, in it, then the rest as made; each label directly before the field
// it names, where accessibility looks for the field's name.
std::vector<TControl*> ZOrder(const TWinControl& parent)
{
    std::vector<TControl*> children, order;
    for (int i = 0; i < parent.ControlCount(); ++i)
        children.push_back(parent.Controls(i));
    std::vector<std::pair<int, TWinControl*>> tabbed;
    for (TControl* child : children)
        if (auto* control = dynamic_cast<TWinControl*>(child))
            tabbed.emplace_back(control->TabOrder, control);
    std::stable_sort(tabbed.begin(), tabbed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [position, control] : tabbed)
        order.push_back(control);
    for (TControl* child : children)
        if (dynamic_cast<TWinControl*>(child) == nullptr)
            order.push_back(child);
    for (TControl* child : children) {
        auto* label = dynamic_cast<TLabel*>(child);
        TWinControl* field = label != nullptr ? label->GetFocusControl() : nullptr;
        if (field == nullptr || std::find(children.begin(), children.end(), field) == children.end())
            continue;
        std::erase(order, child);
        order.insert(std::find(order.begin(), order.end(), field), child);
    }
    return order;
}

}  // namespace

// A property of our own name: the system's windows (a message box, the edit
// part of a combo box) may use their user data for something else.
TControl* ControlOf(HWND hwnd)
{
    return hwnd != nullptr ? static_cast<TControl*>(GetPropW(hwnd, OurName(TOurName::ControlProperty))) : nullptr;
}

void Bind(HWND hwnd, TControl* control)
{
    if (control != nullptr)
        SetPropW(hwnd, OurName(TOurName::ControlProperty), control);
    else
        RemovePropW(hwnd, OurName(TOurName::ControlProperty));
}

bool HasWindow(const TControl& control) { return control.Native().hwnd != nullptr; }

HWND Window(const TControl& control)
{
    if (!HasWindow(control))
        MakeWindow(const_cast<TControl&>(control));
    return control.Native().hwnd;
}

void MakeFormWindows(TForm& form)
{
    Window(form);
    QW_MARK("form window");
    bool madeBefore = false, madeNow = false;
    // A window made last goes to the bottom of its siblings: made in Z
    // order, the controls need no reordering.
    for (TControl* child : ZOrder(form)) {
        if (HasWindow(*child)) {
            madeBefore = true;
        } else {
            MakeWindow(*child);
            madeNow = true;
        }
    }
    if (madeBefore && madeNow) {
        std::vector<TWinControl*> tabOrder;
        for (TControl* child : ZOrder(form))
            if (auto* control = dynamic_cast<TWinControl*>(child))
                tabOrder.push_back(control);
        vcl::native::ApplyTabOrder(form, tabOrder);
    }
}

AnsiString TextOf(const TControl& control)
{
    return HasWindow(control) ? WindowText(control.Native().hwnd) : control.Native().text;
}

void SetTextOf(TControl& control, const AnsiString& text)
{
    if (HasWindow(control))
        SetTextOf(control.Native().hwnd, text);
    else
        control.Native().text = text;
}

std::shared_ptr<HFONT__> FontOf(const TFontData& font)
{
    using TKey = std::tuple<AnsiString, int, std::set<TFontStyle>, int>;
    static std::map<TKey, std::weak_ptr<HFONT__>> fonts;
    const TKey key{font.Name, Scale(font.Height), font.Style, font.Charset};
    if (std::shared_ptr<HFONT__> shared = fonts[key].lock())
        return shared;
    const std::wstring face = ToWide(font.Name);
    // A negative height is the character height, as CreateFont reads it too.
    HFONT made = CreateFontW(Scale(font.Height), 0, 0, 0, font.Style.contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL,
                             font.Style.contains(TFontStyle::fsItalic), font.Style.contains(TFontStyle::fsUnderline),
                             font.Style.contains(TFontStyle::fsStrikeOut), font.Charset, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    std::shared_ptr<HFONT__> shared(made, [](HFONT f) {
        if (f != nullptr)
            DeleteObject(f);
    });
    fonts[key] = shared;
    return shared;
}

COLORREF ToColorRef(TColor color)
{
    const TColorParts parts = DecodeColor(color);
    return parts.system ? GetSysColor(parts.systemIndex) : RGB(parts.r, parts.g, parts.b);
}

void ApplyGeometry(TControl& control)
{
    if (!HasWindow(control))
        return;
    TNativeControl& n = control.Native();
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(n.hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(n.hwnd, GWL_EXSTYLE));
    const TPlacement at = PlacementOf(control, style, exStyle);
    SetWindowPos(n.hwnd, nullptr, at.x, at.y, at.width, at.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (n.isForm ? SWP_FRAMECHANGED : 0));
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

void Adopt(TControl& control) { control.Native().control = &control; }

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
    using vcl::win32::HasWindow;
    // Read from a definition, it is made in its parent once the form is read;
    // otherwise it is made in its parent now.
    if (!HasWindow(control)) {
        if (parent != nullptr && !control.Loading())
            vcl::win32::Window(control);
        return;
    }
    HWND hwnd = control.Native().hwnd;
    ::SetParent(hwnd, parent != nullptr ? vcl::win32::Window(*parent) : vcl::win32::ParkingWindow());
    // Z order follows creation; the tab order then lifts the focusable ones.
    if (parent != nullptr)
        SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

AnsiString Text(const TControl& control) { return vcl::win32::TextOf(control); }
void SetText(TControl& control, const AnsiString& text) { vcl::win32::SetTextOf(control, text); }

// The font is the control's own (control.Font); a window without one yet
// is made with it.
void SetFont(TControl& control, const TFontData& font)
{
    if (!vcl::win32::HasWindow(control))
        return;
    TNativeControl& n = control.Native();
    std::shared_ptr<HFONT__> made = vcl::win32::FontOf(font);
    SendMessageW(n.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(made.get()), TRUE);
    n.font = std::move(made);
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
    if (vcl::win32::HasWindow(control))
        InvalidateRect(n.hwnd, nullptr, TRUE);
}

bool Visible(const TControl& control)
{
    if (!vcl::win32::HasWindow(control))
        return control.Native().visible;
    return (GetWindowLongPtrW(control.Native().hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void SetVisible(TControl& control, bool visible)
{
    // A form shows only through Show, so that it comes up activated.
    if (control.Native().isForm && visible) {
        static_cast<TForm&>(control).Show();
        return;
    }
    control.Native().visible = visible;
    if (vcl::win32::HasWindow(control))
        ShowWindow(control.Native().hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

HWND Handle(const TWinControl& control) { return vcl::win32::Window(control); }

void ApplyTabOrder(TWinControl& parent, const std::vector<TWinControl*>& order)
{
    using vcl::win32::HasWindow;
    // Controls still being read are made in this order (MakeFormWindows).
    if (!HasWindow(parent))
        return;
    // The dialog keys walk the children in Z order: put them in tab order on top.
    HWND after = HWND_TOP;
    for (TWinControl* control : order) {
        if (!HasWindow(*control))
            continue;
        SetWindowPos(control->Native().hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = control->Native().hwnd;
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
        if (field != nullptr && isChild(field) && HasWindow(*label) && HasWindow(*field))
            vcl::win32::PlaceLabel(label->Native().hwnd, field->Native().hwnd);
    }
}

}  // namespace vcl::native
