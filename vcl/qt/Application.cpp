// The application's hooks: Qt's application object and its event loop.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QIcon>
#include <QImageReader>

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

std::uint32_t Le32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// An image of 32 bits a pixel stored as a bitmap (a BITMAPINFOHEADER, the
// rows bottom up in BGRA, then the AND mask), read here: Qt's reader for
// the format is a plugin, and loading it costs more than the decoding.
// Anything else, or nothing, for Qt's reader.
QImage ReadBitmapImage(std::string_view bytes, std::size_t offset, std::size_t size)
{
    if (size < 40 || offset + size > bytes.size() || Le32(bytes, offset) != 40)
        return {};
    const auto width = static_cast<int>(Le32(bytes, offset + 4));
    const auto height = static_cast<int>(Le32(bytes, offset + 8)) / 2;  // the mask's rows count too
    const unsigned bitsAndPlanes = Le32(bytes, offset + 12);
    const std::uint32_t compression = Le32(bytes, offset + 16);
    if (width <= 0 || width > 256 || height != width || bitsAndPlanes >> 16 != 32 || compression != 0)
        return {};
    const std::size_t row = 4 * static_cast<std::size_t>(width);
    if (40 + row * static_cast<std::size_t>(height) > size)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    const char* pixels = bytes.data() + offset + 40;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(height - 1 - y), pixels + row * static_cast<std::size_t>(y), row);
    // An image without alpha would be all transparent: Qt's reader then, with the mask.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return image;
    return {};
}

// The images of the icon resource of the sizes `wanted` takes, so that the
// desktop can pick among them. Only those are decoded: the sizes come from
// the file's directory, one 16-byte entry for each image after 6 bytes.
QIcon LoadIcon(const char* resource, bool (*wanted)(int size))
{
    QIcon icon;
    const QByteArray file = vcl::qt::ResourceBytes(resource).value_or(QByteArray());
    const std::string_view bytes(file.constData(), static_cast<std::size_t>(file.size()));
    if (bytes.size() < 6)
        return icon;
    const std::size_t count = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QImageReader> reader;
    QByteArray data;
    for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int width = static_cast<unsigned char>(bytes[entry]);
        if (!wanted(width == 0 ? 256 : width))
            continue;
        QImage image = ReadBitmapImage(bytes, Le32(bytes, entry + 12), Le32(bytes, entry + 8));
        if (image.isNull()) {
            if (reader == nullptr) {
                data = file;
                buffer = std::make_unique<QBuffer>(&data);
                buffer->open(QIODevice::ReadOnly);
                reader = std::make_unique<QImageReader>(buffer.get(), "ico");
            }
            reader->jumpToImage(static_cast<int>(i));
            image = reader->read();
        }
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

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
    const QIcon icon = LoadIcon("MAINICON", AnySize);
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
    const QIcon icon = LoadIcon("MAINICON", FirstSize);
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
