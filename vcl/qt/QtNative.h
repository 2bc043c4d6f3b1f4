#ifndef VCL_QT_QTNATIVE_H
#define VCL_QT_QTNATIVE_H

// Inside the Qt backend only: what stands behind the layer's handles.
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "vcl/forms/Controls.h"

struct TNativeControl {
    explicit TNativeControl(QWidget* w) : widget(w) {}
    virtual ~TNativeControl();  // deletes the widget, unless its parent did

    // Parents delete their child widgets, so a control may outlive its widget.
    QPointer<QWidget> widget;
};

namespace vcl::qt {

QString ToQString(const AnsiString& text);
AnsiString FromQString(const QString& text);

inline QWidget* WidgetOf(const TControl* control) { return control->Native().widget; }

template <class W>
W* WidgetAs(const TControl* control)
{
    return static_cast<W*>(WidgetOf(control));
}

// The widget behind a window handle, and back.
inline HWND ToHandle(QWidget* widget) { return reinterpret_cast<HWND>(widget); }
inline QWidget* FromHandle(HWND handle) { return reinterpret_cast<QWidget*>(handle); }

// The environment variable `name`, empty where it is unset.
std::string Env(const char* name);

// Reads the decimal separator from the user's regional settings into
// DecimalSeparator: ',' for "ru_RU", '.' for "C", and '.' when the locale's
// separator is not one Windows-1251 character.
void ReadDecimalSeparator();

// Under a locale whose character type is not UTF-8 (LC_ALL=C,
// LANG=ru_RU.KOI8-R), sets LC_CTYPE in the environment to a UTF-8 one
// (ru_RU.UTF-8 where installed, else C.UTF-8), for the toolkit's
// setlocale(LC_ALL, "") to find: Qt 6 takes every 8-bit text for UTF-8, and
// from 6.5 on switches the character type itself with four lines of warning.
// The other categories keep what the user set (the decimal separator too):
// an LC_ALL is spread over them. Call it before the toolkit starts.
void ChooseUtf8CharacterType();

// Which of the platforms Qt would try can start: Qt aborts the process when
// none can reach its display.
struct TDisplayChoice {
    std::string problem;    // why no platform can start; empty when one can
    std::string platforms;  // for Qt's -platform, when it should skip some
};
TDisplayChoice ChooseDisplay();

// Writes the names of an X11 window once it exists, before it is mapped:
// an empty title, `title` for the taskbar, the program's class.
void NameX11Window(QWidget* widget, const QString& title);

// Returns once the X server has handled every request sent so far (one
// round trip); at once on another platform.
void SyncX11();

// A resource's bytes, not copied where it is stored uncompressed; nothing
// for a name the program holds none under.
std::optional<QByteArray> ResourceBytes(std::string_view name);

// The images of the icon resource (an .ico file) of the sizes `wanted`
// takes, so that the desktop can pick among them; none for no such resource.
QIcon IconFromResource(const char* resource, bool (*wanted)(int size));

// The program's icon in all its sizes. Until the window has settled the
// windows carry only those a desktop shows at once (title bar, taskbar):
// decoding and sending the others would only delay its frames.
void CompleteIcon();

// The toolkit's own texts in the user's language.
void LoadToolkitTranslation();

// argv[0] of the toolkit; it must live as long as the toolkit does.
std::string& ToolkitProgramName();

// Shows a window whose title is empty, without Qt filling in the program's name.
void ShowUntitled(QWidget* widget);

}  // namespace vcl::qt

#endif
