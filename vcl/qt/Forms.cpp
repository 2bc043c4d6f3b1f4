#include "vcl/Forms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <xcb/xcb.h>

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

}  // namespace

const TPublished::TFieldBinder* TPublished::FindField(const AnsiString& name) const
{
    const auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &it->second;
}

const TNotifyEvent* TPublished::FindMethod(const AnsiString& name) const
{
    const auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
}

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

void TForm::SetClientWidth(const int& value)
{
    QWidget* widget = WidgetOf(this);
    widget->resize(value, widget->height());
    SetBorderStyle(borderStyle_);
}

void TForm::SetClientHeight(const int& value)
{
    QWidget* widget = WidgetOf(this);
    widget->resize(widget->width(), value);
    SetBorderStyle(borderStyle_);
}

void TForm::SetBorderStyle(const TFormBorderStyle& value)
{
    borderStyle_ = value;
    QWidget* widget = WidgetOf(this);
    const bool fixed = value != TFormBorderStyle::bsSizeable && value != TFormBorderStyle::bsSizeToolWin;
    if (fixed) {
        // A fixed border: the window manager offers no resizing.
        widget->setFixedSize(widget->size());
    } else {
        widget->setMinimumSize(0, 0);
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::Show()
{
    QWidget* widget = WidgetOf(this);
    widget->show();
    // The first control in the tab order starts with the focus.
    for (int order = 0; order < ControlCount(); ++order) {
        for (int i = 0; i < ControlCount(); ++i) {
            auto* control = dynamic_cast<TWinControl*>(Controls(i));
            if (control != nullptr && control->GetTabOrder() == order &&
                WidgetOf(control)->focusPolicy() & Qt::TabFocus) {
                WidgetOf(control)->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
}

void TForm::Close() { WidgetOf(this)->close(); }

TApplication* Application = nullptr;

namespace {

struct TApplicationHolder {
    TApplicationHolder() { Application = &application; }
    TApplication application;
};

}  // namespace

// Made before main so that start-up code can use it, as in the designer.
static TApplicationHolder applicationHolder;

namespace {

std::unique_ptr<QApplication>& ToolkitApplication()
{
    static std::unique_ptr<QApplication> application;
    return application;
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    // Forms go before the toolkit that holds their windows.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    ToolkitApplication().reset();
}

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
}

void TApplication::SetTitle(const AnsiString& value)
{
    title_ = value;
    if (qApp != nullptr)
        QGuiApplication::setApplicationDisplayName(vcl::qt::ToQString(value));
}

void TApplication::Run()
{
    if (mainForm_ == nullptr)
        return;
    QApplication::setQuitOnLastWindowClosed(true);
    mainForm_->Show();
    QApplication::exec();
}

void TApplication::ShowException(const std::exception& e)
{
    std::fprintf(stderr, "quarterwave: %s\n", e.what());
}
