// The names of the program's window as X11 keeps them.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "vcl/forms/Forms.h"
#include "vcl/qt/QtNative.h"

namespace vcl::qt {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void SetText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             const QByteArray& value)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<std::uint32_t>(value.size()), value.constData());
}

}  // namespace

// The title bar stays empty while the desktop names the program by its
// title. Qt would put the program's name into an empty title, so the names
// are written again once the native window exists, before it is mapped.
void NameX11Window(QWidget* widget, const QString& title)
{
    if (QGuiApplication::platformName() != u"xcb")
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(widget->winId());
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    const QByteArray name = title.toUtf8();
    SetText(connection, window, XCB_ATOM_WM_NAME, utf8, QByteArray());
    SetText(connection, window, Atom(connection, "_NET_WM_NAME"), utf8, QByteArray());
    SetText(connection, window, XCB_ATOM_WM_ICON_NAME, utf8, name);
    SetText(connection, window, Atom(connection, "_NET_WM_ICON_NAME"), utf8, name);
    // Instance and class, each ending in NUL; a desktop entry matches the class.
    const QByteArray program = vcl::qt::ToQString(vcl::ProgramName()).toLocal8Bit();
    SetText(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, program + '\0' + program + '\0');
    xcb_flush(connection);
}

}  // namespace vcl::qt
