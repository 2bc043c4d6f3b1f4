#include "vcl/win32/Win32Native.h"

#include <stdexcept>
#include <vector>

#include <commctrl.h>

using vcl::win32::FromWide;
using vcl::win32::MakeChild;
using vcl::win32::ToWide;

namespace {

TNativePtr Make(const wchar_t* className, DWORD style, DWORD exStyle = 0)
{
    return TNativePtr(new TNativeControl(MakeChild(className, style, exStyle), false));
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

class TComboBoxStrings : public TStrings {
public:
    explicit TComboBoxStrings(const TComboBox* box) : box_(box) {}
    int Count() const override { return static_cast<int>(SendMessageW(box_->Handle(), CB_GETCOUNT, 0, 0)); }
    AnsiString Get(int index) const override
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("list index out of bounds");
        return ItemText(box_->Handle(), index);
    }
    void Add(const AnsiString& text) override
    {
        SendMessageW(box_->Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
    }
    void Clear() override
    {
        // Emptying the list must not change what the edit part shows.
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

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, Make(L"STATIC", SS_LEFT | SS_NOPREFIX)) {}

AnsiString TLabel::GetCaption() const { return vcl::win32::WindowText(Native().hwnd); }
void TLabel::SetCaption(const AnsiString& value)
{
    vcl::win32::SetTextOf(Native().hwnd, value);
    vcl::win32::ApplyGeometry(*this);  // sized to its text
}

void TLabel::AttachFocusControl(TWinControl* control)
{
    // Statics are no tab stops, so the tab order is unchanged. The form puts
    // the label back whenever it reorders the fields (ApplyTabOrder).
    if (control != nullptr)
        vcl::win32::PlaceLabel(Native().hwnd, control->Handle());
}

TEdit::TEdit(TComponent* AOwner)
    : TWinControl(AOwner, Make(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE))
{
    // The field takes whatever is typed or pasted, whole.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

AnsiString TEdit::GetText() const { return vcl::win32::WindowText(Handle()); }

void TEdit::SetText(const AnsiString& value)
{
    vcl::win32::SetTextOf(Handle(), value);
    // A long length reads from its first digit.
    SendMessageW(Handle(), EM_SETSEL, 0, 0);
    SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, Make(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON)) {}

AnsiString TButton::GetCaption() const { return vcl::win32::WindowText(Handle()); }
void TButton::SetCaption(const AnsiString& value) { vcl::win32::SetTextOf(Handle(), value); }

void TButton::Click()
{
    if (OnClick && IsWindowEnabled(Handle()))
        OnClick(this);
}

bool TButton::GetDefault() const { return (GetWindowLongPtrW(Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

void TButton::SetDefault(const bool& value)
{
    SendMessageW(Handle(), BM_SETSTYLE, value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner, Make(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | ComboStyle(TComboBoxStyle::csDropDown)))
{
    items_ = std::make_unique<TComboBoxStrings>(this);
    SendMessageW(Handle(), CB_LIMITTEXT, 0, 0);
    SetAutoComplete(true);
}

TComboBox::~TComboBox() = default;

AnsiString TComboBox::GetText() const { return vcl::win32::WindowText(Handle()); }

void TComboBox::SetText(const AnsiString& value)
{
    if (style_ != TComboBoxStyle::csDropDownList) {
        vcl::win32::SetTextOf(Handle(), value);
        return;
    }
    // A fixed list shows only an item, matched exactly.
    int index = -1;
    for (int i = 0; i < items_->Count() && index < 0; ++i)
        if (items_->Get(i) == value)
            index = i;
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TComboBox::GetItemIndex() const
{
    // Typed text that is not the selected item leaves no item selected.
    const auto index = static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
    return index >= 0 && items_->Get(index) == GetText() ? index : -1;
}

void TComboBox::SetItemIndex(const int& value)
{
    if (value < 0 || value >= items_->Count()) {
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
    // A combo box's kind is fixed when its window is made: make it again.
    HWND old = Handle();
    std::vector<AnsiString> items;
    for (int i = 0; i < items_->Count(); ++i)
        items.push_back(items_->Get(i));
    const AnsiString text = GetText();
    const bool complete = GetAutoComplete();
    const auto selected = static_cast<int>(SendMessageW(old, CB_GETCURSEL, 0, 0));
    const DWORD keep = static_cast<DWORD>(GetWindowLongPtrW(old, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED);
    HWND made = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_TABSTOP | WS_VSCROLL | keep | ComboStyle(value), 0,
                                0, 0, 0, ::GetParent(old), reinterpret_cast<HMENU>(GetWindowLongPtrW(old, GWLP_ID)),
                                vcl::win32::Instance(), nullptr);
    if (made == nullptr)
        throw Exception("cannot make the combo box again");
    SetWindowPos(made, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const bool hadFocus = GetFocus() == old || IsChild(old, GetFocus());
    vcl::win32::Bind(old, nullptr);
    DestroyWindow(old);
    Native().hwnd = made;
    vcl::win32::Bind(made, this);
    style_ = value;
    for (const AnsiString& item : items)
        items_->Add(item);
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(Native().font), FALSE);
    SendMessageW(made, CB_LIMITTEXT, 0, 0);
    SetItemHeight(itemHeight_);
    if (value == TComboBoxStyle::csDropDownList)
        SendMessageW(made, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    else
        SetText(text);
    SetAutoComplete(complete);
    vcl::win32::ApplyGeometry(*this);
    if (hadFocus)
        SetFocus(made);
}

bool TComboBox::GetAutoComplete() const
{
    HWND edit = EditPartOf(Handle());
    return edit != nullptr && GetPropW(edit, CompletesProperty()) != nullptr;
}

void TComboBox::SetAutoComplete(const bool& value)
{
    HWND edit = EditPartOf(Handle());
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

void TComboBox::SetItemHeight(const int& value)
{
    itemHeight_ = value;
    SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, vcl::win32::Scale(value));
    vcl::win32::ApplyGeometry(*this);
}
