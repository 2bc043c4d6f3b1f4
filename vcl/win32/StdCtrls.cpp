#include "vcl/win32/Win32Native.h"

#include <stdexcept>
#include <vector>

#include <commctrl.h>

using vcl::win32::FromWide;
using vcl::win32::ToWide;

namespace {

TNativePtr Make(const wchar_t* className, DWORD style, DWORD exStyle = 0)
{
    return TNativePtr(new TNativeControl(className, style, exStyle, false));
}

AnsiString ItemText(HWND box, int index)
{
    const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        throw std::out_of_range("list index out of bounds");
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT n =
        SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return FromWide(text);
}

// What a combo box holds while it has no window; its window is made with it.
struct TComboNative : TNativeControl {
    using TNativeControl::TNativeControl;
    void Made(TControl& control) override;

    std::vector<AnsiString> items;
    int selected = -1;
    bool completes = true;
};

TComboNative& ComboNative(const TComboBox* box) { return static_cast<TComboNative&>(box->Native()); }

class TComboBoxStrings : public TStrings {
public:
    explicit TComboBoxStrings(const TComboBox* box) : box_(box) {}
    int Count() const override
    {
        if (!vcl::win32::HasWindow(*box_))
            return static_cast<int>(ComboNative(box_).items.size());
        return static_cast<int>(SendMessageW(box_->Handle(), CB_GETCOUNT, 0, 0));
    }
    AnsiString Get(int index) const override
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("list index out of bounds");
        if (!vcl::win32::HasWindow(*box_))
            return ComboNative(box_).items[static_cast<std::size_t>(index)];
        return ItemText(box_->Handle(), index);
    }
    void Add(const AnsiString& text) override
    {
        if (!vcl::win32::HasWindow(*box_)) {
            ComboNative(box_).items.push_back(text);
            return;
        }
        SendMessageW(box_->Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
    }
    void Clear() override
    {
        // Emptying the list must not change what the edit part shows.
        if (!vcl::win32::HasWindow(*box_)) {
            ComboNative(box_).items.clear();
            ComboNative(box_).selected = -1;
            return;
        }
        const AnsiString shown = vcl::win32::WindowText(box_->Handle());
        SendMessageW(box_->Handle(), CB_RESETCONTENT, 0, 0);
        vcl::win32::SetTextOf(box_->Handle(), shown);
    }

private:
    const TComboBox* box_;
};

DWORD ComboStyle(TComboBoxStyle style)
{
    switch (style) {
    case TComboBoxStyle::csSimple:
        return CBS_SIMPLE | CBS_AUTOHSCROLL;
    case TComboBoxStyle::csDropDownList:
        return CBS_DROPDOWNLIST;
    default:
        return CBS_DROPDOWN | CBS_AUTOHSCROLL;
    }
}

HWND EditPartOf(HWND box)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    return GetComboBoxInfo(box, &info) ? info.hwndItem : nullptr;
}

const wchar_t* CompletesProperty() { return vcl::win32::OurName(vcl::win32::TOurName::CompletesProperty); }

// Completes typed text inline from the items: the first item the text
// begins with, ignoring case, with the part not typed selected.
LRESULT CALLBACK EditPartProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    if (message != WM_CHAR || wParam < 0x20 || wParam == 0x7F || GetPropW(edit, CompletesProperty()) == nullptr)
        return result;
    HWND box = GetParent(edit);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int length = GetWindowTextLengthW(edit);
    // Only typing at the end completes; an edit in the middle is left alone.
    if (length == 0 || start != end || static_cast<int>(end) != length)
        return result;
    std::wstring typed(static_cast<std::size_t>(length) + 1, L'\0');
    typed.resize(static_cast<std::size_t>(GetWindowTextW(edit, typed.data(), length + 1)));
    // Our own search: CB_FINDSTRING folds only ASCII case under Wine.
    const auto count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    int found = -1;
    std::wstring item;
    for (int i = 0; i < count && found < 0; ++i) {
        item.assign(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(
            SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()))));
        if (item.size() >= typed.size() &&
            CompareStringOrdinal(item.c_str(), length, typed.c_str(), length, TRUE) == CSTR_EQUAL)
            found = i;
    }
    if (found < 0)
        return result;
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    // Selecting the item already selected leaves the typed text as it is.
    SetWindowTextW(edit, item.c_str());
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), -1);
    return result;
}

// An edit field takes whatever is typed or pasted, whole.
struct TEditNative : TNativeControl {
    using TNativeControl::TNativeControl;
    void Made(TControl& control) override
    {
        (void)control;
        SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
    }
};

void SetCompletion(HWND box, bool value)
{
    HWND edit = EditPartOf(box);
    if (edit == nullptr)
        return;
    if (value) {
        SetPropW(edit, CompletesProperty(), reinterpret_cast<HANDLE>(1));
        SetWindowSubclass(edit, EditPartProc, 1, 0);
    } else {
        RemovePropW(edit, CompletesProperty());
        RemoveWindowSubclass(edit, EditPartProc, 1);
    }
}

void TComboNative::Made(TControl& control)
{
    const auto& box = static_cast<const TComboBox&>(control);
    SendMessageW(hwnd, CB_LIMITTEXT, 0, 0);
    for (const AnsiString& item : items)
        SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
    SendMessageW(hwnd, CB_SETITEMHEIGHT, 0, vcl::win32::Scale(box.ItemHeight));
    // Picking an item shows its text; the text the box was given goes over it.
    if (selected >= 0)
        SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    if (box.Style != TComboBoxStyle::csDropDownList && vcl::win32::WindowText(hwnd) != text)
        vcl::win32::SetTextOf(hwnd, text);
    SetCompletion(hwnd, completes);
    items.clear();
}

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, Make(L"STATIC", SS_LEFT | SS_NOPREFIX)) {}

AnsiString TLabel::GetCaption() const { return vcl::win32::TextOf(*this); }
void TLabel::SetCaption(const AnsiString& value)
{
    vcl::win32::SetTextOf(*this, value);
    vcl::win32::ApplyGeometry(*this);  // sized to its text
}

void TLabel::AttachFocusControl(TWinControl* control)
{
    // Statics are no tab stops, so the tab order is unchanged. The form puts
    // the label back whenever it reorders the fields (ApplyTabOrder), and
    // makes a label without its window yet in its place.
    if (control != nullptr && vcl::win32::HasWindow(*this) && vcl::win32::HasWindow(*control))
        vcl::win32::PlaceLabel(Native().hwnd, control->Native().hwnd);
}

TEdit::TEdit(TComponent* AOwner)
    : TWinControl(AOwner,
                  TNativePtr(new TEditNative(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, false)))
{
}

AnsiString TEdit::GetText() const { return vcl::win32::TextOf(*this); }

void TEdit::SetText(const AnsiString& value)
{
    vcl::win32::SetTextOf(*this, value);
    if (!vcl::win32::HasWindow(*this))
        return;  // a new field shows its text from the first character
    // A long length reads from its first digit.
    SendMessageW(Handle(), EM_SETSEL, 0, 0);
    SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, Make(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON)) {}

AnsiString TButton::GetCaption() const { return vcl::win32::TextOf(*this); }
void TButton::SetCaption(const AnsiString& value) { vcl::win32::SetTextOf(*this, value); }

void TButton::Click()
{
    if (OnClick && IsWindowEnabled(Handle()))
        OnClick(this);
}

bool TButton::GetDefault() const
{
    const DWORD style =
        vcl::win32::HasWindow(*this) ? static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)) : Native().style;
    return (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void TButton::SetDefault(const bool& value)
{
    const DWORD kind = value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (!vcl::win32::HasWindow(*this)) {
        Native().style = (Native().style & ~static_cast<DWORD>(BS_TYPEMASK)) | kind;
        return;
    }
    SendMessageW(Handle(), BM_SETSTYLE, kind, TRUE);
}

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner, TNativePtr(new TComboNative(
                              L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | ComboStyle(TComboBoxStyle::csDropDown), 0, false)))
{
    items_ = std::make_unique<TComboBoxStrings>(this);
}

TComboBox::~TComboBox() = default;

AnsiString TComboBox::GetText() const
{
    if (!vcl::win32::HasWindow(*this) && style_ == TComboBoxStyle::csDropDownList) {
        const int selected = ComboNative(this).selected;
        return selected >= 0 ? items_->Get(selected) : AnsiString();
    }
    return vcl::win32::TextOf(*this);
}

void TComboBox::SetText(const AnsiString& value)
{
    if (style_ != TComboBoxStyle::csDropDownList) {
        vcl::win32::SetTextOf(*this, value);
        return;
    }
    // A fixed list shows only an item, matched exactly.
    int index = -1;
    for (int i = 0; i < items_->Count() && index < 0; ++i)
        if (items_->Get(i) == value)
            index = i;
    if (!vcl::win32::HasWindow(*this)) {
        ComboNative(this).selected = index;
        return;
    }
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TComboBox::GetItemIndex() const
{
    // Typed text that is not the selected item leaves no item selected.
    const int index = vcl::win32::HasWindow(*this) ? static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0))
                                                   : ComboNative(this).selected;
    return index >= 0 && index < items_->Count() && items_->Get(index) == GetText() ? index : -1;
}

void TComboBox::SetItemIndex(const int& value)
{
    const bool inRange = value >= 0 && value < items_->Count();
    if (!vcl::win32::HasWindow(*this)) {
        ComboNative(this).selected = inRange ? value : -1;
        if (style_ != TComboBoxStyle::csDropDownList)
            Native().text = inRange ? items_->Get(value) : AnsiString();
        return;
    }
    if (!inRange) {
        SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if (style_ != TComboBoxStyle::csDropDownList)
            SetWindowTextW(Handle(), L"");
        return;
    }
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void TComboBox::SetStyle(const TComboBoxStyle& value)
{
    if (value == style_)
        return;
    // A combo box's kind is fixed when its window is made. What the box
    // shows goes back into the state a box without a window keeps, and its
    // window is made again from that as a first one is (TComboNative::Made),
    // in the old one's place in Z order: after its label, in the tab order.
    TComboNative& n = ComboNative(this);
    HWND old = n.hwnd;
    const AnsiString shown = GetText();
    if (old != nullptr) {
        n.items.clear();
        for (int i = 0; i < items_->Count(); ++i)
            n.items.push_back(items_->Get(i));
        n.selected = static_cast<int>(SendMessageW(old, CB_GETCURSEL, 0, 0));
        n.completes = GetAutoComplete();
    }
    const bool selected = n.selected >= 0 && n.selected < static_cast<int>(n.items.size());
    // A fixed list shows only its item, and has no field to complete.
    n.text = value == TComboBoxStyle::csDropDownList
                 ? (selected ? n.items[static_cast<std::size_t>(n.selected)] : AnsiString())
                 : shown;
    n.completes = n.completes && value != TComboBoxStyle::csDropDownList;
    n.style = WS_TABSTOP | WS_VSCROLL | ComboStyle(value);
    style_ = value;
    if (old == nullptr)
        return;
    HWND above = GetWindow(old, GW_HWNDPREV);
    const bool hadFocus = GetFocus() == old || IsChild(old, GetFocus());
    vcl::win32::Bind(old, nullptr);
    n.hwnd = nullptr;
    DestroyWindow(old);
    HWND made = vcl::win32::Window(*this);
    SetWindowPos(made, above != nullptr ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (hadFocus)
        SetFocus(made);
}

bool TComboBox::GetAutoComplete() const
{
    if (!vcl::win32::HasWindow(*this))
        return ComboNative(this).completes;
    HWND edit = EditPartOf(Handle());
    return edit != nullptr && GetPropW(edit, CompletesProperty()) != nullptr;
}

void TComboBox::SetAutoComplete(const bool& value)
{
    // A fixed list has no field to complete.
    const bool completes = value && style_ != TComboBoxStyle::csDropDownList;
    if (!vcl::win32::HasWindow(*this)) {
        ComboNative(this).completes = completes;
        return;
    }
    SetCompletion(Handle(), completes);
}

void TComboBox::SetItemHeight(const int& value)
{
    itemHeight_ = value;
    if (!vcl::win32::HasWindow(*this))
        return;
    SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, vcl::win32::Scale(value));
    vcl::win32::ApplyGeometry(*this);
}
