// What a control is apart from its toolkit: its place among the parent's
// children, its font and colour. The native side goes through the hooks.
#include "vcl/forms/Controls.h"

#include <algorithm>

#include "vcl/forms/Native.h"

TControl::TControl(TComponent* AOwner, TNativePtr native) : TComponent(AOwner), native_(std::move(native))
{
    vcl::native::Adopt(*this);
}

// The native control goes with native_, after this.
TControl::~TControl()
{
    if (parent_ != nullptr) {
        std::erase(parent_->controls_, this);
        std::erase(parent_->tabOrder_, this);
    }
}

int TControl::GetLeft() const { return vcl::native::Bounds(*this).left; }
int TControl::GetTop() const { return vcl::native::Bounds(*this).top; }
int TControl::GetWidth() const { return vcl::native::Bounds(*this).width; }
int TControl::GetHeight() const { return vcl::native::Bounds(*this).height; }

void TControl::SetLeft(const int& value) { vcl::native::Move(*this, value, GetTop()); }
void TControl::SetTop(const int& value) { vcl::native::Move(*this, GetLeft(), value); }
void TControl::SetWidth(const int& value) { vcl::native::Resize(*this, std::max(0, value), GetHeight()); }
void TControl::SetHeight(const int& value) { vcl::native::Resize(*this, GetWidth(), std::max(0, value)); }

void TControl::SetParent(TWinControl* const& value)
{
    if (value == parent_)
        return;
    auto* self = dynamic_cast<TWinControl*>(this);
    if (parent_ != nullptr) {
        std::erase(parent_->controls_, this);
        std::erase(parent_->tabOrder_, self);
        vcl::native::ApplyTabOrder(*parent_, parent_->tabOrder_);
    }
    parent_ = value;
    vcl::native::SetParent(*this, value);
    if (value == nullptr)
        return;
    value->controls_.push_back(this);
    if (self != nullptr) {
        value->tabOrder_.push_back(self);
        vcl::native::ApplyTabOrder(*value, value->tabOrder_);
    }
    if (parentFont_)
        TakeParentFont();
}

AnsiString TControl::GetCaption() const { return vcl::native::Text(*this); }
void TControl::SetCaption(const AnsiString& value) { vcl::native::SetText(*this, value); }

void TControl::SetFont(const TFontData& value)
{
    font_ = value;
    parentFont_ = false;
    vcl::native::SetFont(*this, font_);
    HandFontDown();
}

void TControl::SetParentFont(const bool& value)
{
    parentFont_ = value;
    if (value)
        TakeParentFont();
    else
        // The font it had from the parent is now its own: a toolkit that
        // hands fonts down by itself would otherwise follow the parent still.
        vcl::native::SetFont(*this, font_);
}

void TControl::TakeParentFont()
{
    if (parent_ != nullptr)
        font_ = parent_->font_;
    vcl::native::FollowParentFont(*this);
    HandFontDown();
}

// Children that inherit the font follow, as in the designer, however deep.
void TControl::HandFontDown()
{
    auto* container = dynamic_cast<TWinControl*>(this);
    if (container == nullptr)
        return;
    for (TControl* child : container->controls_) {
        if (child->parentFont_)
            child->TakeParentFont();
    }
}

void TControl::SetColor(const TColor& value)
{
    color_ = value;
    vcl::native::SetColor(*this, value);
}

bool TControl::Loading() const
{
    const auto* owner = dynamic_cast<const TControl*>(Owner());
    return loading_ || (owner != nullptr && owner->loading_);
}

bool TControl::GetVisible() const { return vcl::native::Visible(*this); }
void TControl::SetVisible(const bool& value) { vcl::native::SetVisible(*this, value); }

void TControl::Announce(const AnsiString& text) const { vcl::native::Announce(*this, text); }

// Children belong to their owner and may outlive the parent: they must not
// later try to leave one that is gone.
TWinControl::~TWinControl()
{
    for (TControl* child : controls_)
        child->parent_ = nullptr;
}

HWND TWinControl::Handle() const { return vcl::native::Handle(*this); }

int TWinControl::GetTabOrder() const
{
    TWinControl* parent = GetParent();
    if (parent == nullptr)
        return -1;
    const auto it = std::find(parent->tabOrder_.begin(), parent->tabOrder_.end(), this);
    return static_cast<int>(it - parent->tabOrder_.begin());
}

void TWinControl::SetTabOrder(const int& value)
{
    TWinControl* parent = GetParent();
    if (parent == nullptr || value < 0)
        return;
    std::erase(parent->tabOrder_, this);
    const auto position = std::min(static_cast<std::size_t>(value), parent->tabOrder_.size());
    parent->tabOrder_.insert(parent->tabOrder_.begin() + static_cast<std::ptrdiff_t>(position), this);
    vcl::native::ApplyTabOrder(*parent, parent->tabOrder_);
}
