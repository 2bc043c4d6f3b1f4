// The parts of the controls and the application that do not depend on the
// backend, compiled into each of them.
#include <algorithm>

#include "vcl/forms/Controls.h"
#include "vcl/forms/Forms.h"
#include "vcl/forms/StdCtrls.h"

// Keeps two lists in each parent: the child controls, and the subset of them that can take part in
// the tab order. Attaching a control updates both, passes the change to the backend, and copies
// the parent's font unless the control has one of its own. The tab order is the position in the
// second list, so reading it is a search and setting it is a move. Labels are tied to the field
// they stand beside once positions are known. The application object is also made here, during
// static initialization.
void TControl::SetParent(TWinControl* const& value)
{
    if (value == parent_)
        return;
    auto* self = dynamic_cast<TWinControl*>(this);
    if (parent_ != nullptr) {
        std::erase(parent_->controls_, this);
        // For a control that is not a TWinControl, self is null; the list holds no nulls, so
        // nothing is removed.
        std::erase(parent_->tabOrder_, self);
        parent_->ApplyTabOrder();
    }
    parent_ = value;
    AttachNative(value);
    if (value == nullptr)
        return;
    value->controls_.push_back(this);
    if (self != nullptr) {
        value->tabOrder_.push_back(self);
        value->ApplyTabOrder();
    }
    if (parentFont_) {
        // Set directly, since SetFont would clear parentFont_ and the control would stop following
        // its parent.
        font_ = value->GetFont();
        FollowParentFont();
    }
}

void TControl::SetFont(const TFontData& value)
{
    font_ = value;
    parentFont_ = false;
    ApplyFont();
}

void TControl::SetParentFont(const bool& value)
{
    parentFont_ = value;
    if (!value)
        return;
    if (parent_ != nullptr)
        font_ = parent_->GetFont();
    FollowParentFont();
}

// Children belong to their owner and may outlive the parent: they must not
// later try to leave one that is gone.
TWinControl::~TWinControl()
{
    // SetParent(nullptr) would erase from controls_ while this loop walks it, so the pointer is
    // cleared directly.
    for (TControl* child : controls_)
        child->parent_ = nullptr;
}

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
    // Taken after the erase: with three controls, a value of 9 is cut to 2, the last place.
    const auto position = std::min(static_cast<std::size_t>(value), parent->tabOrder_.size());
    parent->tabOrder_.insert(parent->tabOrder_.begin() + static_cast<std::ptrdiff_t>(position), this);
    parent->ApplyTabOrder();
}

void TLabel::SetFocusControl(TWinControl* const& value)
{
    if (value == focusControl_)
        return;
    focusControl_ = value;
    AttachFocusControl(value);
}

void AssignLabelsByLayout(TWinControl& parent)
{
    for (int i = 0; i < parent.ControlCount(); ++i) {
        auto* label = dynamic_cast<TLabel*>(parent.Controls(i));
        if (label == nullptr || label->FocusControl != nullptr)
            continue;
        const int right = label->Left + label->Width;
        const int top = label->Top;
        const int bottom = label->Top + label->Height;
        TWinControl* nearest = nullptr;
        int nearestGap = 0;
        for (int j = 0; j < parent.ControlCount(); ++j) {
            auto* field = dynamic_cast<TWinControl*>(parent.Controls(j));
            if (field == nullptr || !field->Visible)
                continue;
            // A label with Left 8 and Width 40 ends at 48; a field at 56 has gap 8 and beats one
            // at 200. On equal gaps the earlier control stays.
            const int gap = field->Left - right;
            const bool overlaps = field->Top < bottom && top < field->Top + field->Height;
            if (gap < 0 || !overlaps)
                continue;
            if (nearest == nullptr || gap < nearestGap) {
                nearest = field;
                nearestGap = gap;
            }
        }
        if (nearest != nullptr)
            label->FocusControl = nearest;
    }
}

AnsiString TApplication::ExeName() const { return vcl::ExecutablePath(); }

AnsiString vcl::ProgramName() { return ChangeFileExt(ExtractFileName(Application->ExeName()), ""); }

TApplication* Application = nullptr;

namespace {

struct TApplicationHolder {
    // Members are constructed before this body runs, so the pointer refers to a finished object.
    TApplicationHolder() { Application = &application; }
    TApplication application;
};

}  // namespace

// Made before main so that start-up code can use it, as in the designer.
static TApplicationHolder applicationHolder;
