#ifndef TESTS_FORMS_FORMCONTRACTS_H
#define TESTS_FORMS_FORMCONTRACTS_H

// What FormContractsTest needs of a backend, and only of it: the suite
// itself sees the forms part alone, so it holds on each backend at once.
#include <functional>
#include <string>
#include <vector>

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
