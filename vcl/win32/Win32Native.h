#ifndef VCL_WIN32_WIN32NATIVE_H
#define VCL_WIN32_WIN32NATIVE_H

// Inside the Win32 backend only. The layer's headers come first: the SDK
// defines MB_OK, DEFAULT_CHARSET and others as macros, which would break
// the layer's constants if it came before them.
#include "vcl/forms/Controls.h"
#include "vcl/forms/Forms.h"
#include "vcl/forms/Native.h"
#include "vcl/forms/StdCtrls.h"
#include "vcl/forms/Windows.h"

#include "vcl/win32/WindowsSdk.h"

#include <memory>
#include <string>
#include <string_view>

// A control's window is made when it is first needed, with the state the
// control has by then: a form's controls are made together, once its
// definition is read, at their final places and sizes (vcl::native::Loaded).
// Until then the hooks keep what they are given here.
struct TNativeControl {
    TNativeControl(const wchar_t* windowClass, DWORD windowStyle, DWORD windowExStyle, bool topLevel)
        : className(windowClass), style(windowStyle), exStyle(windowExStyle), isForm(topLevel), visible(!topLevel)
    {
    }
    virtual ~TNativeControl();

    // What a kind of control does once its window exists: the state it was
    // given while it had none.
    virtual void Made(TControl& control) { (void)control; }

    HWND hwnd = nullptr;  // nullptr until made (vcl::win32::Window)
    TControl* control = nullptr;
    const wchar_t* className;
    DWORD style;  // besides WS_CHILD and WS_VISIBLE for a control
    DWORD exStyle;
    bool isForm;
    AnsiString text;  // while there is no window
    bool visible;
    std::shared_ptr<HFONT__> font;  // shared by every window of the same font
    HBRUSH brush = nullptr;         // the background, once a colour is set
    bool colorSet = false;
    // Geometry at 96 dpi as the layer sees it; a form keeps its client size.
    int left = 0, top = 0, width = 0, height = 0;
};

namespace vcl::win32 {

std::wstring ToWide(std::string_view text);

// The names of our window classes and window properties: the program's name
// and a suffix ("prog.TForm"), so that they meet no other module's in the
// process.
enum class TOurName { FormClass, ApplicationClass, ParkingClass, FocusProperty, ControlProperty, CompletesProperty };
const wchar_t* OurName(TOurName which);
AnsiString FromWide(std::wstring_view text);
AnsiString WindowText(HWND hwnd);
void SetTextOf(HWND hwnd, const AnsiString& text);

// The screen's resolution relative to the 96 dpi the layouts are drawn at.
int Dpi();
int Scale(int designPixels);

HINSTANCE Instance();
// Holds controls that have no parent but need a window: a child window
// needs one.
HWND ParkingWindow();
// The hidden owner of every form; it carries the taskbar button.
HWND ApplicationWindow();
// Destroys the application window and the parking one; they are made again
// when next asked for.
void DestroyApplicationWindows();

// The control a window was made for, or nothing.
TControl* ControlOf(HWND hwnd);
void Bind(HWND hwnd, TControl* control);

// The control's window, made now if it has none yet (its parent's first).
HWND Window(const TControl& control);
bool HasWindow(const TControl& control);
// Makes the form's window and every control's in it that has none, in the
// Z order the tab order and the labels ask for.
void MakeFormWindows(TForm& form);

// The window's text, or what it will be made with.
AnsiString TextOf(const TControl& control);
void SetTextOf(TControl& control, const AnsiString& text);

// The GDI font for a font of the layer, one for each distinct font.
std::shared_ptr<HFONT__> FontOf(const TFontData& font);

COLORREF ToColorRef(TColor color);

// Sends the child's events (button clicks, colours) to its control.
bool HandleChildMessage(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The user's decimal symbol into DecimalSeparator (RegionalSettings.cpp).
void ReadDecimalSeparator();

void ApplyGeometry(TControl& control);

// Puts a label's static control directly before its field in Z order, where
// accessibility looks for the field's name.
void PlaceLabel(HWND label, HWND field);

// What a screen reader calls the form: for the main form of an empty
// caption the application's title, which Windows shows on the hidden
// application window's taskbar button, not on the form; otherwise its
// caption, as the system gives it. Given once a client has asked a form for
// its accessible object (WM_GETOBJECT), and again whenever the title or the
// caption may have changed.
void AccessibleObjectAsked(TForm& form);
void AnnounceTitle(TForm& form);
// The form's window is going: its annotations go with it.
void ForgetAnnouncedTitle(HWND hwnd);
// COM, if oleacc's annotations started it, goes with the toolkit.
void StopCom();

// What the message loop does with one message: Enter and Escape for the
// form's buttons, the dialog keys, then the window itself. A test pumping
// its own messages goes through here to get the keys a user gets.
void Dispatch(MSG& msg);

}  // namespace vcl::win32

#endif
