// The labels' link to their fields and the buttons the dialog keys click,
// the same on every backend.
#include "vcl/forms/StdCtrls.h"

void TLabel::SetFocusControl(TWinControl* const& value)
{
    if (value == focusControl_)
        return;
    // Stored before the backend is told, since backend calls expect the neutral state to be
    // current already.
    focusControl_ = value;
    AttachFocusControl(value);
}

void AssignLabelsByLayout(TWinControl& parent)
{
    for (int i = 0; i < parent.ControlCount(); ++i) {
        auto* label = dynamic_cast<TLabel*>(parent.Controls(i));
        // A link already set is kept, so running this again leaves paired labels alone.
        if (label == nullptr || label->FocusControl != nullptr)
            continue;
        const int right = label->Left + label->Width;
        const int top = label->Top;
        const int bottom = label->Top + label->Height;
        TWinControl* nearest = nullptr;
        int nearestGap = 0;
        for (int j = 0; j < parent.ControlCount(); ++j) {
            auto* field = dynamic_cast<TWinControl*>(parent.Controls(j));
            // Labels are not TWinControls, so the cast drops them, this label included.
            if (field == nullptr || !field->Visible)
                continue;
            // Label at 8, width 6, field at 20: gap 20 - 14 = 6. Touching (0) still counts.
            const int gap = field->Left - right;
            // Strict on both sides: a label spanning 4 to 26 misses a field starting at 28.
            const bool overlaps = field->Top < bottom && top < field->Top + field->Height;
            if (gap < 0 || !overlaps)
                continue;
            // On equal gaps the earlier child wins.
            if (nearest == nullptr || gap < nearestGap) {
                nearest = field;
                nearestGap = gap;
            }
        }
        if (nearest != nullptr)
            label->FocusControl = nearest;
    }
}

TButton* DialogButton(const TWinControl& form, bool enter)
{
    for (int i = 0; i < form.ControlCount(); ++i) {
        auto* button = dynamic_cast<TButton*>(form.Controls(i));
        // The first match in child order wins; buttons nested deeper are not searched.
        if (button != nullptr && button->Visible() && (enter ? button->Default() : button->Cancel()))
            return button;
    }
    return nullptr;
}
