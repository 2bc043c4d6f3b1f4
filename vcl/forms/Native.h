#ifndef VCL_FORMS_NATIVE_H
#define VCL_FORMS_NATIVE_H

// What a backend supplies under the controls, the forms and the
// application, all of it listed here, in three kinds:
//   - the free functions of vcl::native below;
//   - TNativeControl, which each backend completes (first section);
//   - the members of the StdCtrls.h classes marked VCL_BACKEND, which each
//     backend defines in its StdCtrls.cpp, each with its contract where
//     StdCtrls.h declares it: an edit field or a combo box has too little in
//     common between toolkits to share more than the labels' link to their
//     fields.
// Everything else about them (parents and children, the tab order, fonts
// handed down, the form's defaults, the end of the program) is written once,
// in this folder, on top of these. A backend does each only for the control
// it is given: the neutral code has already updated its own state (Parent,
// Font, TabOrder) when it calls them. Sizes are in pixels at 96 dots per
// inch; scaling to the screen is the backend's business.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/forms/Forms.h"
#include "vcl/forms/Windows.h"

namespace vcl::native {

struct TBounds {
    int left = 0, top = 0, width = 0, height = 0;
};

// ---- What the backend completes ------------------------------------------

// struct TNativeControl (declared in Controls.h): what the backend keeps for
// one control, defined in its own header (vcl/qt/QtNative.h: the widget;
// vcl/win32/Win32Native.h: the window, made when first needed, and the state
// it is made with until then). The neutral code never looks inside; the
// backend reaches it through TControl::Native(). One is made by each
// VCL_BACKEND constructor of StdCtrls.h and by MakeForm.
// TNativeDeleter::operator() (Controls.h) destroys it once its TControl has
// left its parent; the native widget may be gone already, with the parent's.

// ---- Controls ------------------------------------------------------------

// Called once, from TControl's constructor, with the native control already
// made: whatever lets the native side find its control again (a window
// property), or nothing.
void Adopt(TControl& control);

// Where the control is: its position within the parent's client area (for a
// form: of its frame on the screen) and its size (for a form: of the client
// area). Reads back what Move and Resize were given unless the user or the
// window manager has moved it since.
TBounds Bounds(const TControl& control);
// Moves the native control, leaving its size.
void Move(TControl& control, int left, int top);
// Sizes the native control, leaving its place; the sizes are never negative.
void Resize(TControl& control, int width, int height);

// Puts the native control into parent's (nullptr: into no window at all),
// keeping a control hidden that was hidden on purpose.
void SetParent(TControl& control, TWinControl* parent);

// The text the native control shows as its own: a form's title.
AnsiString Text(const TControl& control);
void SetText(TControl& control, const AnsiString& text);

// Gives the control its own font: face, height, charset, colour and style.
void SetFont(TControl& control, const TFontData& font);
// The control has gone back to its parent's font (control.Font already
// holds it): draw with that. A toolkit that hands fonts down by itself only
// drops the control's own.
void FollowParentFont(TControl& control);

// The background colour.
void SetColor(TControl& control, TColor color);

// Whether the control is shown, as far as it goes (a child of a hidden form
// is visible). Showing a form goes through ShowForm, so that it is activated.
bool Visible(const TControl& control);
void SetVisible(TControl& control, bool visible);

// The handle a message box can be owned by.
HWND Handle(const TWinControl& control);

// Makes the keyboard walk the focusable children of `parent` in `order`.
void ApplyTabOrder(TWinControl& parent, const std::vector<TWinControl*>& order);

// Has the screen reader say `text` on the control's behalf, politely: after
// what it is saying, not cutting it off, and also when the text is the one
// it said last. For news that lands in a control without the focus (a field
// filled in by a command), which a screen reader does not read by itself.
// Nothing changes on screen, in the focus or in the tab order; where the
// platform has no such announcement, nothing at all happens.
void Announce(const TControl& control, const AnsiString& text);

// ---- Forms ---------------------------------------------------------------

// A new top-level window, hidden and of no size, with a sizeable frame; it
// must not delete itself when the user closes it.
TNativePtr MakeForm();

// Sizes the client area to width x height; a border other than bsSizeable
// and bsSizeToolWin keeps the user from resizing it.
void SetClientSize(TForm& form, int width, int height);
// Puts the frame of form.BorderStyle around the same client area.
void ApplyBorderStyle(TForm& form);

// The form's definition has been read: the form and its controls hold
// their final state, and the labels name their fields. Whatever the backend
// held back while they were Loading it does now, so that the form is
// complete, though not shown, when its constructor returns.
void Loaded(TForm& form);

// Shows the form and activates it, then gives the focus to the first of
// tabOrder that takes it. The main form of an empty title is named by
// Application->Title on the desktop.
void ShowForm(TForm& form, const std::vector<TWinControl*>& tabOrder);
// What the close button does; closing the main form ends the message loop.
void CloseForm(TForm& form);

// ---- The application -----------------------------------------------------

// Brings the toolkit up, unless it is up already, reads the decimal
// separator from the user's settings and keeps it current. Throws Exception
// when there is no display to show on. After StopToolkit it starts anew.
void StartToolkit();

// What the desktop's taskbar shows for the program.
void SetTitle(const AnsiString& title);

// Shows mainForm (through TForm::Show) and handles messages until it is
// closed; returns the code the process should end with.
int RunMessageLoop(TForm& mainForm);

// The forms are gone: takes the toolkit down, so that nothing is left for
// the exit handlers. Where that can hang, ends the process with exitCode
// instead. TApplication::Initialize may bring it up again.
void StopToolkit(int exitCode);

// ---- Boxes and resources -------------------------------------------------

// A modal box with the text, the title and an OK button, owned by `owner`
// (nullptr: by none), which stays disabled until the user dismisses it.
void ShowMessageBox(HWND owner, const AnsiString& text, const AnsiString& caption);

// Tells the user that the program could not start, and why, where the line
// ShowException has already written to standard error may reach no one (a
// Windows program started from the desktop has no console); `title` names
// the program. Returns once the user has seen it. The toolkit may be down,
// or only half up.
void ShowStartupFailure(const AnsiString& message, const AnsiString& title);

// The bytes of a resource linked into the program, or nothing.
std::optional<std::string> ReadResource(std::string_view name);

}  // namespace vcl::native

#endif
