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

#include <string>
#include <string_view>

struct TNativeControl {
    TNativeControl(HWND h, bool topLevel) : hwnd(h), isForm(topLevel) {}
    virtual ~TNativeControl();

    HWND hwnd;
    bool isForm;
    HFONT font = nullptr;
    HBRUSH brush = nullptr;  // the background, once a colour is set
    bool colorSet = false;
    // Geometry at 96 dpi as the layer sees it; a form keeps its client size.
    int left = 0, top = 0, width = 0, height = 0;
    WNDPROC baseProc = nullptr;  // of a subclassed edit part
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
int Unscale(int screenPixels);

HINSTANCE Instance();
// Holds controls that have no parent yet: a child window needs one.
HWND ParkingWindow();
// The hidden owner of every form; it carries the taskbar button.
HWND ApplicationWindow();
// Destroys the application window and the parking one; they are made again
// when next asked for.
void DestroyApplicationWindows();

// The control a window was made for, or nothing.
TControl* ControlOf(HWND hwnd);
void Bind(HWND hwnd, TControl* control);

COLORREF ToColorRef(TColor color);

// Sends the child's events (button clicks, colours) to its control.
bool HandleChildMessage(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

void ReadDecimalSeparator();

void ApplyGeometry(TControl& control);
HWND MakeChild(const wchar_t* className, DWORD style, DWORD exStyle);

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
