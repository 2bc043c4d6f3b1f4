// The names of the program's window as X11 keeps them.
#include <array>
#include <cstddef>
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

// The atoms of `names`, asked for together: one round trip to the server.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* connection, const char* const (&names)[N])
{
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
    }
    return atoms;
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
    static const char* const names[] = {"UTF8_STRING", "_NET_WM_NAME", "_NET_WM_ICON_NAME"};
    const auto [utf8, netName, netIconName] = Atoms(connection, names);
    const QByteArray name = title.toUtf8();
    SetText(connection, window, XCB_ATOM_WM_NAME, utf8, QByteArray());
    SetText(connection, window, netName, utf8, QByteArray());
    SetText(connection, window, XCB_ATOM_WM_ICON_NAME, utf8, name);
    SetText(connection, window, netIconName, utf8, name);
    // Instance and class, each ending in NUL; a desktop entry matches the class.
    const QByteArray program = vcl::qt::ToQString(vcl::ProgramName()).toLocal8Bit();
    SetText(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, program + '\0' + program + '\0');
    xcb_flush(connection);
}

void SyncX11()
{
    if (QGuiApplication::platformName() != u"xcb")
        return;
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

}  // namespace vcl::qt
