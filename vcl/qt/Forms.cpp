// The forms' hooks on top-level Qt widgets.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "vcl/forms/Native.h"
#include "vcl/qt/QtNative.h"
#include "vcl/rtl/StartupMarks.h"

using vcl::qt::WidgetOf;

namespace {

// Runs `then` once the window's first frame is painted, from the event loop
// after the paint.
class TAfterFirstFrame : public QObject {
public:
    TAfterFirstFrame(QWidget* window, void (*then)()) : QObject(window), then_(then) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            QW_MARK("first paint");
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                // Work begun before the server has the frame holds it up:
                // measured, the frame came 1.5 ms later without this.
                vcl::qt::SyncX11();
                then_();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void (*then_)();
};

}  // namespace

namespace vcl::native {

TNativePtr MakeForm()
{
    auto* widget = new QWidget;
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    return TNativePtr(new TNativeControl(widget));
}

void SetClientSize(TForm& form, int width, int height)
{
    QWidget* widget = WidgetOf(&form);
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget->resize(width, height);
    // A fixed border: the window manager offers no resizing.
    const TFormBorderStyle border = form.BorderStyle;
    if (border != TFormBorderStyle::bsSizeable && border != TFormBorderStyle::bsSizeToolWin)
        widget->setFixedSize(width, height);
}

// The window manager draws the frame: only whether it resizes is ours.
void ApplyBorderStyle(TForm& form) { SetClientSize(form, form.GetWidth(), form.GetHeight()); }

// Qt keeps a widget's state until it makes the native window, when shown.
void Loaded(TForm& form) { (void)form; }

void ShowForm(TForm& form, const std::vector<TWinControl*>& tabOrder)
{
    QWidget* widget = WidgetOf(&form);
    vcl::qt::NameX11Window(widget, vcl::qt::ToQString(Application->Title));
    QW_MARK("window named");
    if (&form == Application->MainForm() && widget->windowTitle().isEmpty())  // announced as the taskbar names it
        widget->setAccessibleName(vcl::qt::ToQString(Application->Title));
    if (&form == Application->MainForm())
        widget->installEventFilter(new TAfterFirstFrame(widget, vcl::qt::CompleteIcon));
    vcl::qt::ShowUntitled(widget);
    for (TWinControl* control : tabOrder) {
        if (WidgetOf(control)->focusPolicy() & Qt::TabFocus) {
            WidgetOf(control)->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void CloseForm(TForm& form) { WidgetOf(&form)->close(); }

}  // namespace vcl::native
