#include "vcl/Forms.h"

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QtGui/qguiapplication_platform.h>
#include <QIcon>
#include <QImageReader>
#include <xcb/xcb.h>

#include "vcl/Resources.h"

#include "vcl/qt/QtNative.h"

using vcl::qt::WidgetOf;

namespace {

// Re-reads the regional settings whenever the toolkit reports a change.
class TLocaleWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LocaleChange && watched == qApp)
            vcl::qt::ReadDecimalSeparator();
        return QObject::eventFilter(watched, event);
    }
};

bool UsesX11()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform == nullptr || *platform == '\0' || std::strncmp(platform, "xcb", 3) == 0;
}

// Qt aborts the process when it cannot reach the display; ask first.
bool DisplayReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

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
    SetText(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("quarterwave\0quarterwave\0", 24));
    xcb_flush(connection);
}

// Every image of the icon resource, so the desktop can pick its size.
QIcon LoadIcon(const char* resource)
{
    QIcon icon;
    const std::optional<std::string> bytes = vcl::LoadResource(resource);
    if (!bytes)
        return icon;
    QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<TNativeControl>(new QWidget))
{
    QWidget* widget = WidgetOf(this);
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    SetColor(clBtnFace);
    SetFont(TFontData{});
    SetParentFont(false);
}

TForm::~TForm() = default;

int TForm::GetClientWidth() const { return WidgetOf(this)->width(); }
int TForm::GetClientHeight() const { return WidgetOf(this)->height(); }

void TForm::SetClientWidth(const int& value) { ResizeClient(value, WidgetOf(this)->height()); }
void TForm::SetClientHeight(const int& value) { ResizeClient(WidgetOf(this)->width(), value); }

void TForm::SetBorderStyle(const TFormBorderStyle& value)
{
    borderStyle_ = value;
    ResizeClient(WidgetOf(this)->width(), WidgetOf(this)->height());
}

void TForm::ResizeClient(int width, int height)
{
    QWidget* widget = WidgetOf(this);
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget->resize(width, height);
    // A fixed border: the window manager offers no resizing.
    if (borderStyle_ != TFormBorderStyle::bsSizeable && borderStyle_ != TFormBorderStyle::bsSizeToolWin)
        widget->setFixedSize(width, height);
}

void TForm::Show()
{
    QWidget* widget = WidgetOf(this);
    NameX11Window(widget, vcl::qt::ToQString(Application->Title));
    if (this == Application->MainForm() && widget->windowTitle().isEmpty())  // announced as the taskbar names it
        widget->setAccessibleName(vcl::qt::ToQString(Application->Title));
    widget->show();
    // The first control in the tab order starts with the focus.
    for (TWinControl* control : TabOrderList()) {
        if (WidgetOf(control)->focusPolicy() & Qt::TabFocus) {
            WidgetOf(control)->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TForm::Close() { WidgetOf(this)->close(); }

namespace {

std::unique_ptr<QApplication>& ToolkitApplication()
{
    static std::unique_ptr<QApplication> application;
    return application;
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { Shutdown(); }

void TApplication::Initialize()
{
    if (QCoreApplication::instance() == nullptr) {
        if (UsesX11() && !DisplayReachable())
            throw Exception("cannot open the display: no X server at DISPLAY=" +
                            AnsiString(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ""));
        // The program reads no command line: the toolkit gets none of it either.
        static int argc = 1;
        static char name[] = "quarterwave";
        static char* argv[] = {name, nullptr};
        ToolkitApplication() = std::make_unique<QApplication>(argc, argv);
    }
    vcl::qt::ReadDecimalSeparator();
    qApp->installEventFilter(new TLocaleWatcher(qApp));
    const QIcon icon = LoadIcon("MAINICON");
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}

void TApplication::SetTitle(const AnsiString& value)
{
    // Not the toolkit's display name: Qt would append that to every title bar.
    title_ = value;
}

void TApplication::Run()
{
    if (mainForm_ == nullptr)
        return;
    QApplication::setQuitOnLastWindowClosed(true);
    mainForm_->Show();
    QApplication::exec();
    Shutdown();
}

void TApplication::Shutdown()
{
    // Forms and the toolkit go while Qt's own globals still exist: from the
    // exit handlers after main() returns, deleting a combo box crashes.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    mainForm_ = nullptr;
    ToolkitApplication().reset();
}

void TApplication::ShowException(const std::exception& e)
{
    std::fprintf(stderr, "quarterwave: %s\n", e.what());
    // Start-up is over: nothing may be left for the exit handlers to free.
    Shutdown();
}
