#ifndef VCL_QT_QTNATIVE_H
#define VCL_QT_QTNATIVE_H

// Inside the Qt backend only: what stands behind the layer's handles.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "vcl/forms/Controls.h"

struct TNativeControl {
    explicit TNativeControl(QWidget* w) : widget(w) {}
    virtual ~TNativeControl();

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

// Reads the decimal separator from the user's regional settings into
// DecimalSeparator: ',' for "ru_RU", '.' for "C", and '.' when the locale's
// separator is not one Windows-1251 character.
void ReadDecimalSeparator();

}  // namespace vcl::qt

#endif
