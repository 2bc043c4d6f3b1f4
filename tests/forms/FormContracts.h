#ifndef TESTS_FORMS_FORMCONTRACTS_H
#define TESTS_FORMS_FORMCONTRACTS_H

// What FormContractsTest needs of a backend, and only of it: the suite
// itself sees the forms part alone, so it holds on each backend at once.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vcl/forms/Graphics.h"

class TButton;
class TComboBox;
class TControl;
class TForm;
class TLabel;
class TWinControl;

namespace form_contracts {

// Application->Initialize(), on a display of the test's own.
void StartToolkit();

// Takes it down again while the toolkit's own globals are there: a test
// ends with no Run to do that.
void StopToolkit();

// Whether the toolkit Initialize brought up is still up.
bool ToolkitIsUp();

// Runs `action` once the message loop has started.
void WhenIdle(std::function<void()> action);

// The boxes shown while `action` runs, each answered with OK once it is up,
// with their texts as the toolkit holds them.
struct TShownBox {
    std::u16string caption;
    std::u16string text;
};
std::vector<TShownBox> BoxesShownBy(const std::function<void()>& action);

// Whether the control's native window is on screen: shown, and all the
// windows it is in.
bool ShownOnScreen(const TWinControl& control);

// What a form read from its definition shows, read from the toolkit's own
// widgets and windows, never from the layer's fields. Where a toolkit keeps
// no such state, the reading is empty: that row cannot be seen there.

// Pixels at 96 dots per inch. A child: its place in the parent's client
// area and its size; a form: its frame's place on the screen and the size
// of its client area.
struct TSeenPlace {
    int left = 0, top = 0, width = 0, height = 0;
};
TSeenPlace PlaceShown(const TControl& control);

// A form's title; the text of a label, a button, a field; what a combo box
// shows in its field, or the item it shows picked.
std::u16string TextShown(const TControl& control);

std::vector<std::u16string> ItemsListed(const TComboBox& box);

struct TSeenFont {
    std::u16string name;
    int height = 0;  // of the characters, in pixels at 96 dots per inch
    TFontStyles style;
    std::optional<int> charset;
};
TSeenFont FontShown(const TControl& control);

struct TRgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const TRgb&) const = default;
};
TRgb BackgroundShown(const TControl& control);
TRgb TextColourShown(const TControl& control);
// The toolkit's own colour for clBtnFace, clWindow or clWindowText.
TRgb SystemColour(TColor colour);

bool UserCanResize(const TForm& form);
// "none", "title bar", "dialog" or "tool window".
std::optional<std::string> FrameShown(const TForm& form);

// Shown as the button Enter presses.
bool ShownAsDefault(const TButton& button);
// Whether text can be typed into the box, not only an item picked.
bool TakesTyping(const TComboBox& box);
// Whether its list is always open under the field.
std::optional<bool> ListAlwaysOpen(const TComboBox& box);
// From the top of the box to the bottom of its list when open.
std::optional<int> DroppedHeight(const TComboBox& box);

// For a shown form: the names of the controls the focus is on, first where
// showing put it, then after each Tab; `count` names in all.
std::vector<std::string> FocusWalk(TForm& form, int count);
// Types `text` into the control, a character at a time, as the keyboard does.
void TypeInto(TWinControl& control, const std::u16string& text);
// What a mouse click or an assistive tool's press does.
void ClickNatively(TButton& button);
enum class TDialogKey { Enter, Escape };
// The key pressed in `control` of a shown form, focused first, as the
// keyboard presses it.
void PressIn(TWinControl& control, TDialogKey key);
// Puts the focus on the control of a shown, active form, as a click does.
void FocusOn(TWinControl& control);
// Gives the activation to a window that is none of the form's, as a click
// elsewhere on the screen does; whether the form is then inactive.
bool TakeActivationAway(TForm& form);
// The name of the control the focus is on once the form is the active
// window again, activated as a click on its title bar activates it.
std::string FocusOnceActive(TForm& form);
// The field `label` names in the toolkit's own terms, the ones a screen
// reader reads; nullptr for none.
TWinControl* FieldNamedNatively(const TLabel& label);

// Whether the toolkit can say that a label names no field. Win32 cannot: a
// static names whatever window follows it.
extern const bool LabelsCanNameNoField;

// Whether ShowException also shows its message in a box: where a program
// has no console for its standard error to reach the user on.
extern const bool StartupFailureShowsABox;

}  // namespace form_contracts

#endif
