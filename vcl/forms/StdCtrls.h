#ifndef VCL_FORMS_STDCTRLS_H
#define VCL_FORMS_STDCTRLS_H

#include "vcl/forms/Controls.h"

// The standard controls. Each backend makes and drives them in its own
// StdCtrls.cpp: the members marked VCL_BACKEND, each with its contract where
// it is declared, as vcl/forms/Native.h gives the hooks'. The rest is written
// once, in StdCtrls.cpp here.
//
// Texts are Windows-1251 both ways. Each constructor makes the native control
// and hands it to its base; until the control has a parent it shows
// nowhere.

// Text that is only shown; sized to its text.
class TLabel : public TControl {
public:
    // A text that takes no focus and is never a tab stop; it shows its
    // caption as plain text, left and top aligned.
    VCL_BACKEND explicit TLabel(TComponent* AOwner);

    // The text shown.
    VCL_BACKEND AnsiString GetCaption() const override;
    VCL_BACKEND void SetCaption(const AnsiString& value) override;
    TWinControl* GetFocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* const& value);

    // The field the label names: a screen reader announces the field by the
    // label's caption.
    TProperty<TLabel, TWinControl*, &TLabel::GetFocusControl, &TLabel::SetFocusControl> FocusControl{this};

private:
    // FocusControl has just become `control` (nullptr: none). Ties the native
    // label to the native field, so that a screen reader names the field by
    // the caption, without changing the tab order. Either may have no native
    // window yet.
    VCL_BACKEND void AttachFocusControl(TWinControl* control);

    TWinControl* focusControl_ = nullptr;
};

// Gives every label among the children of `parent` that names no field yet
// the nearest focusable control to its right whose vertical extent overlaps
// its own, as a reader of the form pairs them. A definition has no such
// link of its own, so a form does this once its controls are made.
//   "f" at 8,4 6x22 and edits at 20,4 and 20,28 (69x21): "f" names the first.
//   A label with nothing beside it on its row names nothing.
void AssignLabelsByLayout(TWinControl& parent);

class TEdit : public TWinControl {
public:
    // A one-line field and a tab stop, which takes whatever is typed or
    // pasted, whole: no length limit.
    VCL_BACKEND explicit TEdit(TComponent* AOwner);

    // The field's text; a new text shows from its first character, so that a
    // long number reads from its first digit.
    VCL_BACKEND AnsiString GetText() const;
    VCL_BACKEND void SetText(const AnsiString& value);

    TProperty<TEdit, AnsiString, &TEdit::GetText, &TEdit::SetText> Text{this};
};

class TButton : public TWinControl {
public:
    // A push button and a tab stop; a click of the mouse, the space bar, or
    // Enter while it has the focus, runs OnClick.
    VCL_BACKEND explicit TButton(TComponent* AOwner);

    // Its text.
    VCL_BACKEND AnsiString GetCaption() const override;
    VCL_BACKEND void SetCaption(const AnsiString& value) override;

    // What a click does, as the mouse or the space bar: OnClick, if the
    // button is enabled.
    VCL_BACKEND void Click();

    // Whether it looks like, and is, the form's default button.
    VCL_BACKEND bool GetDefault() const;
    VCL_BACKEND void SetDefault(const bool& value);
    bool GetCancel() const { return cancel_; }
    void SetCancel(const bool& value) { cancel_ = value; }

    TNotifyEvent OnClick;
    // Enter in the form clicks the default button, Escape the cancel one.
    TProperty<TButton, bool, &TButton::GetDefault, &TButton::SetDefault> Default{this};
    TProperty<TButton, bool, &TButton::GetCancel, &TButton::SetCancel> Cancel{this};

private:
    bool cancel_ = false;
};

// The button a dialog key clicks among the controls of `form`: its visible
// default button for Enter, its visible cancel button for Escape, or none.
TButton* DialogButton(const TWinControl& form, bool enter);

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// An edit field with a drop-down list of items.
class TComboBox : public TWinControl {
public:
    // A field with a drop-down list, csDropDown, completing typed text
    // (AutoComplete on); the constructor sets items_ to the backend's
    // TStrings over the native list. Adding or clearing items never changes
    // the text shown.
    VCL_BACKEND explicit TComboBox(TComponent* AOwner);
    VCL_BACKEND ~TComboBox() override;

    // The text of the edit part: picked from the list or typed. A
    // csDropDownList shows only an item: its SetText picks the item of
    // exactly that text, or none.
    VCL_BACKEND AnsiString GetText() const;
    VCL_BACKEND void SetText(const AnsiString& value);
    // The item whose text is shown, from 0; -1 when the text shown is no
    // item's (typed, or an item in other letters).
    VCL_BACKEND int GetItemIndex() const;
    // Picks and shows that item; out of range, none, and a field that takes
    // typing shows nothing.
    VCL_BACKEND void SetItemIndex(const int& value);
    TComboBoxStyle GetStyle() const { return style_; }
    // The box becomes of that kind and keeps what it had: its items, pick,
    // text (a csDropDownList only an item's), font, place, tab order and
    // label. style_ holds the new kind.
    VCL_BACKEND void SetStyle(const TComboBoxStyle& value);
    // Whether typing at the end of the field completes it from the first item
    // it begins with, ignoring case, the part not typed selected. A
    // csDropDownList has no field: false.
    VCL_BACKEND bool GetAutoComplete() const;
    VCL_BACKEND void SetAutoComplete(const bool& value);
    int GetItemHeight() const { return itemHeight_; }
    // The height of the list's items, at 96 dpi, kept in itemHeight_ whether
    // or not the toolkit sizes its list by it.
    VCL_BACKEND void SetItemHeight(const int& value);

    TStrings* Items() const { return items_.get(); }
    TProperty<TComboBox, AnsiString, &TComboBox::GetText, &TComboBox::SetText> Text{this};
    TProperty<TComboBox, int, &TComboBox::GetItemIndex, &TComboBox::SetItemIndex> ItemIndex{this};
    TProperty<TComboBox, TComboBoxStyle, &TComboBox::GetStyle, &TComboBox::SetStyle> Style{this};
    TProperty<TComboBox, bool, &TComboBox::GetAutoComplete, &TComboBox::SetAutoComplete> AutoComplete{this};
    TProperty<TComboBox, int, &TComboBox::GetItemHeight, &TComboBox::SetItemHeight> ItemHeight{this};

private:
    std::unique_ptr<TStrings> items_;
    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    int itemHeight_ = 13;
};

#endif
