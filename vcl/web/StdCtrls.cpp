#include "vcl/forms/StdCtrls.h"

#include <algorithm>
#include <stdexcept>

#include "vcl/rtl/Cp1251.h"
#include "vcl/web/WebNative.h"

using vcl::web::ElementText;
using vcl::web::SetElementText;
using vcl::web::TKind;

namespace {

TNativePtr Make(TKind kind) { return TNativePtr(new TNativeControl(kind)); }

// The list is the page's; the items are kept here too, for ItemIndex.
class TComboBoxStrings : public TStrings {
public:
    explicit TComboBoxStrings(TNativeControl& native) : native_(native) {}
    int Count() const override { return static_cast<int>(native_.items.size()); }
    AnsiString Get(int index) const override
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("list index out of bounds");
        return native_.items[static_cast<std::size_t>(index)];
    }
    void Add(const AnsiString& text) override
    {
        native_.items.push_back(text);
        const std::u16string wide = vcl::Cp1251ToUtf16(text);
        qw_dom_combo_add(native_.id, wide.data(), wide.size());
    }
    void Clear() override
    {
        native_.items.clear();
        qw_dom_combo_clear(native_.id);
    }

private:
    TNativeControl& native_;
};

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, Make(TKind::Label)) {}

AnsiString TLabel::GetCaption() const { return ElementText(*this); }
void TLabel::SetCaption(const AnsiString& value) { SetElementText(*this, value); }

// A <label for> names the field for a screen reader and moves no focus.
void TLabel::AttachFocusControl(TWinControl* control)
{
    qw_dom_label_for(Native().id, control != nullptr ? control->Native().id : 0);
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, Make(TKind::Edit)) {}

AnsiString TEdit::GetText() const { return ElementText(*this); }
void TEdit::SetText(const AnsiString& value) { SetElementText(*this, value); }

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, Make(TKind::Button)) {}

AnsiString TButton::GetCaption() const { return ElementText(*this); }
void TButton::SetCaption(const AnsiString& value) { SetElementText(*this, value); }

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

bool TButton::GetDefault() const { return Native().isDefault; }
void TButton::SetDefault(const bool& value) { Native().isDefault = value; }

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner, Make(TKind::ComboBox))
{
    items_ = std::make_unique<TComboBoxStrings>(Native());
}

TComboBox::~TComboBox() = default;

AnsiString TComboBox::GetText() const { return ElementText(*this); }

void TComboBox::SetText(const AnsiString& value)
{
    if (style_ != TComboBoxStyle::csDropDownList) {
        SetElementText(*this, value);
        return;
    }
    const auto& items = Native().items;
    const bool isItem = std::find(items.begin(), items.end(), value) != items.end();
    SetElementText(*this, isItem ? value : AnsiString());
}

int TComboBox::GetItemIndex() const
{
    const AnsiString text = GetText();
    const auto& items = Native().items;
    const auto it = std::find(items.begin(), items.end(), text);
    return it != items.end() ? static_cast<int>(it - items.begin()) : -1;
}

void TComboBox::SetItemIndex(const int& value)
{
    const auto& items = Native().items;
    SetElementText(*this, value >= 0 && value < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(value)]
                                                                               : AnsiString());
}

void TComboBox::SetStyle(const TComboBoxStyle& value)
{
    style_ = value;
    const bool editable = value != TComboBoxStyle::csDropDownList;
    qw_dom_combo_set_editable(Native().id, editable ? 1 : 0);
    if (!editable) {
        SetText(GetText());
        qw_dom_combo_set_auto_complete(Native().id, 0);
    } else {
        qw_dom_combo_set_auto_complete(Native().id, Native().autoComplete ? 1 : 0);
    }
}

bool TComboBox::GetAutoComplete() const { return style_ != TComboBoxStyle::csDropDownList && Native().autoComplete; }

void TComboBox::SetAutoComplete(const bool& value)
{
    if (style_ == TComboBoxStyle::csDropDownList)
        return;
    Native().autoComplete = value;
    qw_dom_combo_set_auto_complete(Native().id, value ? 1 : 0);
}

void TComboBox::SetItemHeight(const int& value) { itemHeight_ = value; }
