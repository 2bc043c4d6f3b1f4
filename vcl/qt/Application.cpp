// The application's hooks: Qt's application object and its event loop.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QEvent>
#include <QIcon>

#include "vcl/forms/Native.h"
#include "vcl/qt/Accessibility.h"
#include "vcl/qt/QtNative.h"
#include "vcl/rtl/StartupMarks.h"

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

// The sizes a desktop shows at once: the title bar's and the taskbar's.
bool FirstSize(int size) { return size == 16 || size == 32; }
bool AnySize(int size) { return size > 0; }

std::unique_ptr<QApplication>& ToolkitApplication()
{
    static std::unique_ptr<QApplication> application;
    return application;
}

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

void vcl::qt::CompleteIcon()
{
    const QIcon icon = vcl::qt::IconFromResource("MAINICON", AnySize);
    if (!icon.isNull() && QCoreApplication::instance() != nullptr)
        QApplication::setWindowIcon(icon);
    QW_MARK("icon completed");
}

namespace vcl::native {

void StartToolkit()
{
    if (QCoreApplication::instance() == nullptr) {
        vcl::qt::ChooseUtf8CharacterType();
        const vcl::qt::TDisplayChoice choice = vcl::qt::ChooseDisplay();
        QW_MARK("display checked");
        if (!choice.problem.empty())
            throw Exception("cannot open the display: " + AnsiString(choice.problem.c_str()));
        // The program reads no command line: the toolkit gets none of it
        // either, only the platforms that can start.
        static std::string platforms;
        static char option[] = "-platform";
        static char* argv[] = {vcl::qt::ToolkitProgramName().data(), nullptr, nullptr, nullptr};
        static int argc = 1;
        platforms = choice.platforms;
        if (!platforms.empty()) {
            argv[argc++] = option;
            argv[argc++] = platforms.data();
        }
        vcl::qt::JoinAccessibilityBus();
        ToolkitApplication() = std::make_unique<QApplication>(argc, argv);
        QW_MARK("QApplication");
    }
    vcl::qt::InstallAccessibleInterfaces();
    // Wayland's app id: docks name the program from its desktop entry.
    QGuiApplication::setDesktopFileName(vcl::qt::ToQString(vcl::ProgramName()));
    vcl::qt::LoadToolkitTranslation();
    QW_MARK("translation");
    vcl::qt::ReadDecimalSeparator();
    qApp->installEventFilter(new TLocaleWatcher(qApp));
    const QIcon icon = vcl::qt::IconFromResource("MAINICON", FirstSize);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
    QW_MARK("icon");
}

// Not the toolkit's display name: Qt would append that to every title bar.
// The title reaches the desktop when a form is shown.
void SetTitle(const AnsiString& title) { (void)title; }

int RunMessageLoop(TForm& mainForm)
{
    QApplication::setQuitOnLastWindowClosed(true);
    mainForm.Show();
    return QApplication::exec();
}

void StopToolkit(int exitCode)
{
    if (ToolkitTeardownCanHang()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    ToolkitApplication().reset();
}

}  // namespace vcl::native
