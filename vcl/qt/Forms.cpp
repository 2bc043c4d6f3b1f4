#include "vcl/forms/Forms.h"

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGui/qguiapplication_platform.h>
#include <QIcon>
#include <QImageReader>
#include <xcb/xcb.h>

#include "vcl/forms/Resources.h"

#include "vcl/qt/Accessibility.h"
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

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The platforms Qt 6.4 tries, in its order: QT_QPA_PLATFORM when set,
// otherwise Wayland first wherever a Wayland session shows, then X11.
// Each entry as written ("xcb:arg"); what follows a colon is for the plugin.
std::vector<std::string> PlatformCandidates()
{
    std::string names = Env("QT_QPA_PLATFORM");
    if (names.empty()) {
        const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr || Env("XDG_SESSION_TYPE") == "wayland";
        names = wayland ? "wayland;xcb" : "xcb";
    }
    std::vector<std::string> candidates;
    std::size_t from = 0;
    while (from <= names.size()) {
        std::size_t to = names.find(';', from);
        if (to == std::string::npos)
            to = names.size();
        if (to > from && names[from] != ':')
            candidates.push_back(names.substr(from, to - from));
        from = to + 1;
    }
    return candidates;
}

bool XServerReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

// The socket libwayland-client would connect to; empty when there is none.
std::string WaylandSocketPath()
{
    const std::string name = Env("WAYLAND_DISPLAY").empty() ? "wayland-0" : Env("WAYLAND_DISPLAY");
    if (name.front() == '/')
        return name;
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool CompositorReachable()
{
    // A socket the session handed over: the toolkit takes it as it is.
    if (const char* fd = std::getenv("WAYLAND_SOCKET"))
        return fcntl(std::atoi(fd), F_GETFD) != -1;
    const std::string path = WaylandSocketPath();
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd != -1 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd != -1)
        close(fd);
    return ok;
}

// Qt skips a platform whose plugin is missing and goes on to the next.
bool WaylandPluginInstalled()
{
    const auto list = [](const char* variable) {
        return QString::fromLocal8Bit(Env(variable)).split(u':', Qt::SkipEmptyParts);
    };
    QStringList folders = list("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& folder : list("QT_PLUGIN_PATH"))
        folders << folder + u"/platforms"_qs;
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_qs;
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({u"*qwayland*"_qs}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

struct TDisplayChoice {
    std::string problem;    // why no platform can start; empty when one can
    std::string platforms;  // for Qt's -platform, when it should skip some
};

// Qt aborts the process when no platform it tries can reach its display;
// ask first, platform by platform, as Qt will. Those that cannot start are
// left out of Qt's list, which would only warn about each on its way.
TDisplayChoice ChooseDisplay()
{
    const std::vector<std::string> candidates = PlatformCandidates();
    std::string problems;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string platform = candidates[i].substr(0, candidates[i].find(':'));
        std::string problem;
        if (platform == "xcb") {
            if (!XServerReachable())
                problem = "no X server at DISPLAY=" + Env("DISPLAY");
        } else if (platform.compare(0, 7, "wayland") == 0) {
            if (!WaylandPluginInstalled())
                problem = "no Qt platform plugin for Wayland (qt6-wayland)";
            else if (!CompositorReachable())
                problem = "no Wayland compositor at WAYLAND_DISPLAY=" +
                          (Env("WAYLAND_DISPLAY").empty() ? std::string("wayland-0") : Env("WAYLAND_DISPLAY"));
        }  // offscreen, vnc and the like need no display here
        if (problem.empty()) {
            std::string rest;
            for (std::size_t j = i; i > 0 && j < candidates.size(); ++j)
                rest += (rest.empty() ? "" : ";") + candidates[j];
            return {std::string(), rest};
        }
        problems += (problems.empty() ? "" : ", ") + problem;
    }
    return {problems.empty() ? std::string("no Qt platform named in QT_QPA_PLATFORM") : problems, std::string()};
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
    const QByteArray program = vcl::qt::ToQString(vcl::ProgramName()).toLocal8Bit();
    SetText(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, program + '\0' + program + '\0');
    xcb_flush(connection);
}

// The toolkit's own texts (a field's context menu, for one) in the user's
// language, as the system's texts are; the program's texts stay as they are.
void LoadToolkitTranslation()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return;
    auto* translator = new QTranslator(qApp);
    if (translator->load(locale, u"qtbase"_qs, u"_"_qs, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// argv[0] of the toolkit, which names the program after it; it must live as
// long as the toolkit does.
std::string& ToolkitProgramName()
{
    static std::string name = vcl::qt::ToQString(vcl::ProgramName()).toLocal8Bit().toStdString();
    return name;
}

// Qt fills an empty title with the program's name. Wayland keeps no title
// property that could be written again, as on X11: the name is blank while
// the window is made, so that the compositor only ever gets the empty title.
void ShowUntitled(QWidget* widget)
{
    if (!QGuiApplication::platformName().startsWith(u"wayland")) {
        widget->show();
        return;
    }
    std::string& name = ToolkitProgramName();
    const char first = name[0];
    name[0] = '\0';
    QCoreApplication::setApplicationName(QString());  // read again from argv[0]
    widget->show();
    name[0] = first;
    QCoreApplication::setApplicationName(QString());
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
    ShowUntitled(widget);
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

// What the process ends with once the toolkit is gone.
int exitCode = 0;

// Qt 6.4's Wayland client can hang for good while it stops its event
// threads: when the main thread has just prepared a read for one of them and
// that thread quits before polling, the read is never cancelled, and the
// other thread waits on it in wl_display_read_events. The window is already
// gone then, so the user sees nothing, but the process never ends. A
// compositor frees everything a client had once it disconnects, and the
// program keeps nothing else: on Wayland the process ends instead.
bool ToolkitTeardownCanHang()
{
    return ToolkitApplication() != nullptr && QGuiApplication::platformName().startsWith("wayland");
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { Shutdown(); }

void TApplication::Initialize()
{
    if (QCoreApplication::instance() == nullptr) {
        const TDisplayChoice choice = ChooseDisplay();
        if (!choice.problem.empty())
            throw Exception("cannot open the display: " + AnsiString(choice.problem.c_str()));
        // The program reads no command line: the toolkit gets none of it
        // either, only the platforms that can start.
        static std::string platforms;
        static char option[] = "-platform";
        static char* argv[] = {ToolkitProgramName().data(), nullptr, nullptr, nullptr};
        static int argc = 1;
        platforms = choice.platforms;
        if (!platforms.empty()) {
            argv[argc++] = option;
            argv[argc++] = platforms.data();
        }
        vcl::qt::JoinAccessibilityBus();
        ToolkitApplication() = std::make_unique<QApplication>(argc, argv);
    }
    vcl::qt::InstallAccessibleInterfaces();
    // Wayland's app id: docks name the program from its desktop entry.
    QGuiApplication::setDesktopFileName(vcl::qt::ToQString(vcl::ProgramName()));
    LoadToolkitTranslation();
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
    exitCode = QApplication::exec();
    Shutdown();
}

void TApplication::Shutdown()
{
    // Forms and the toolkit go while Qt's own globals still exist: from the
    // exit handlers after main() returns, deleting a combo box crashes.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    mainForm_ = nullptr;
    if (ToolkitTeardownCanHang()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    ToolkitApplication().reset();
}

void TApplication::ShowException(const std::exception& e)
{
    std::fprintf(stderr, "%s: %s\n", vcl::ProgramName().c_str(), e.what());
    exitCode = 1;
    // Start-up is over: nothing may be left for the exit handlers to free.
    Shutdown();
}
