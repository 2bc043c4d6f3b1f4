#ifndef VCL_FORMS_CONTROLS_H
#define VCL_FORMS_CONTROLS_H

#include <memory>

#include "vcl/rtl/Classes.h"
#include "vcl/forms/Graphics.h"
#include "vcl/forms/Windows.h"

// Marks a member whose body each backend defines, in its file of the same
// name (vcl/qt/StdCtrls.cpp, vcl/win32/StdCtrls.cpp); vcl/forms/Native.h
// lists them all with what each must do.
#define VCL_BACKEND

class TWinControl;
// What the backend keeps for a control, its widget or its window: each
// backend completes it (vcl/forms/Native.h says what it must hold).
struct TNativeControl;

// Destroys the native control with everything it holds; the backend
// defines it, where TNativeControl is complete.
struct TNativeDeleter {
    VCL_BACKEND void operator()(TNativeControl* native) const;
};
using TNativePtr = std::unique_ptr<TNativeControl, TNativeDeleter>;

class TControl : public TComponent {
public:
    ~TControl() override;

    TNativeControl& Native() const { return *native_; }

    int GetLeft() const;
    void SetLeft(const int& value);
    int GetTop() const;
    void SetTop(const int& value);
    int GetWidth() const;
    void SetWidth(const int& value);
    int GetHeight() const;
    void SetHeight(const int& value);
    TWinControl* GetParent() const { return parent_; }
    void SetParent(TWinControl* const& value);
    virtual AnsiString GetCaption() const;
    virtual void SetCaption(const AnsiString& value);
    TFontData GetFont() const { return font_; }
    void SetFont(const TFontData& value);
    bool GetParentFont() const { return parentFont_; }
    void SetParentFont(const bool& value);
    TColor GetColor() const { return color_; }
    void SetColor(const TColor& value);
    bool GetVisible() const;
    void SetVisible(const bool& value);

    // While a form's definition is read into the form or into a control it
    // owns, the properties are only collected: the backend may hold its
    // native work back until vcl::native::Loaded.
    bool Loading() const;

    // Has a screen reader say `text` for this control without moving the
    // focus (vcl::native::Announce): a result written into a field the user
    // is not in.
    void Announce(const AnsiString& text) const;

    // Position and size in pixels at 96 dots per inch, within the parent's
    // client area (for a form: the screen position of its frame).
    TProperty<TControl, int, &TControl::GetLeft, &TControl::SetLeft> Left{this};
    TProperty<TControl, int, &TControl::GetTop, &TControl::SetTop> Top{this};
    TProperty<TControl, int, &TControl::GetWidth, &TControl::SetWidth> Width{this};
    TProperty<TControl, int, &TControl::GetHeight, &TControl::SetHeight> Height{this};
    TProperty<TControl, TWinControl*, &TControl::GetParent, &TControl::SetParent> Parent{this};
    TProperty<TControl, AnsiString, &TControl::GetCaption, &TControl::SetCaption> Caption{this};
    TProperty<TControl, TFontData, &TControl::GetFont, &TControl::SetFont> Font{this};
    TProperty<TControl, bool, &TControl::GetParentFont, &TControl::SetParentFont> ParentFont{this};
    TProperty<TControl, TColor, &TControl::GetColor, &TControl::SetColor> Color{this};
    TProperty<TControl, bool, &TControl::GetVisible, &TControl::SetVisible> Visible{this};

protected:
    TControl(TComponent* AOwner, TNativePtr native);
    void SetLoading(bool value) { loading_ = value; }

private:
    friend class TWinControl;
    // Takes the parent's font, and hands it on to the children that follow.
    void TakeParentFont();
    void HandFontDown();

    TNativePtr native_;
    TWinControl* parent_ = nullptr;
    TFontData font_;
    bool parentFont_ = true;
    TColor color_ = clBtnFace;
    bool loading_ = false;
};

class TWinControl : public TControl {
public:
    ~TWinControl() override;

    HWND Handle() const;
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }

    int GetTabOrder() const;
    void SetTabOrder(const int& value);

    // Position in the tab order among the siblings, from 0.
    TProperty<TWinControl, int, &TWinControl::GetTabOrder, &TWinControl::SetTabOrder> TabOrder{this};

protected:
    using TControl::TControl;

    // The focusable children in the order Tab walks them.
    const std::vector<TWinControl*>& TabOrderList() const { return tabOrder_; }

private:
    friend class TControl;

    std::vector<TControl*> controls_;  // in creation order
    std::vector<TWinControl*> tabOrder_;
};

#endif
