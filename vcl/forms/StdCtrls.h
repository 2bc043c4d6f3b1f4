#ifndef VCL_FORMS_STDCTRLS_H
#define VCL_FORMS_STDCTRLS_H

#include "vcl/forms/Controls.h"

// The standard controls. Each backend makes and drives them in its own
// StdCtrls.cpp: the members marked VCL_BACKEND, whose contracts
// vcl/forms/Native.h gives. The rest is written once, in StdCtrls.cpp here.

// Text that is only shown; sized to its text.
class TLabel : public TControl {
public:
    VCL_BACKEND explicit TLabel(TComponent* AOwner);

    VCL_BACKEND AnsiString GetCaption() const override;
    VCL_BACKEND void SetCaption(const AnsiString& value) override;
    TWinControl* GetFocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* const& value);

    // The field the label names: a screen reader announces the field by the
    // label's caption.
    TProperty<TLabel, TWinControl*, &TLabel::GetFocusControl, &TLabel::SetFocusControl> FocusControl{this};

private:
    // The backend's part: ties the native label to the native field.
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
    VCL_BACKEND explicit TEdit(TComponent* AOwner);

    VCL_BACKEND AnsiString GetText() const;
    VCL_BACKEND void SetText(const AnsiString& value);

    TProperty<TEdit, AnsiString, &TEdit::GetText, &TEdit::SetText> Text{this};
};

class TButton : public TWinControl {
public:
    VCL_BACKEND explicit TButton(TComponent* AOwner);

    VCL_BACKEND AnsiString GetCaption() const override;
    VCL_BACKEND void SetCaption(const AnsiString& value) override;

    // Simulates a click: what the mouse or the space bar does.
    VCL_BACKEND void Click();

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
    VCL_BACKEND explicit TComboBox(TComponent* AOwner);
    VCL_BACKEND ~TComboBox() override;

    // The text of the edit part: picked from the list or typed.
    VCL_BACKEND AnsiString GetText() const;
    VCL_BACKEND void SetText(const AnsiString& value);
    VCL_BACKEND int GetItemIndex() const;
    VCL_BACKEND void SetItemIndex(const int& value);
    TComboBoxStyle GetStyle() const { return style_; }
    VCL_BACKEND void SetStyle(const TComboBoxStyle& value);
    VCL_BACKEND bool GetAutoComplete() const;
    VCL_BACKEND void SetAutoComplete(const bool& value);
    int GetItemHeight() const { return itemHeight_; }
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
