// The forms' hooks on top-level Qt widgets.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "vcl/forms/Forms.h"
#include "vcl/forms/Native.h"
#include "vcl/forms/StdCtrls.h"
#include "vcl/qt/QtNative.h"
#include "vcl/rtl/StartupMarks.h"

using vcl::qt::WidgetOf;

namespace {

// Runs `then` once the window shows what it shows until the user acts: the
// frame painted after the desktop made it active, with the field's focus
// and caret, which often comes after the first. Work done before it would
// hold it back. A window the desktop never activates waits a second.
class TOnceSettled : public QObject {
public:
    TOnceSettled(QWidget* window, void (*then)()) : QObject(window), then_(then) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::WindowActivate)
            activated_ = true;
        if (watched == parent() && event->type() == QEvent::Paint) {
            if (!painted_) {
                QW_MARK("first paint");
                painted_ = true;
                QTimer::singleShot(1000, this, &TOnceSettled::Run);
            }
            // From the event loop, once this paint is on its way to the screen.
            if (activated_ && !scheduled_) {
                scheduled_ = true;
                QTimer::singleShot(0, this, &TOnceSettled::Run);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Run()
    {
        if (done_)
            return;
        done_ = true;
        parent()->removeEventFilter(this);
        // Until the server has the frame: work begun before holds it up.
        vcl::qt::SyncX11();
        then_();
        deleteLater();
    }

    void (*then_)();
    bool painted_ = false;
    bool activated_ = false;
    bool scheduled_ = false;
    bool done_ = false;
};

// Enter clicks the form's default button and Escape its cancel one, as the
// system's dialog keys do. A plain Qt window has no such keys; a key reaches
// the form only when the focused control did not take it (a focused button
// takes Enter itself, an open list its keys).
class TDialogKeys : public QObject {
public:
    TDialogKeys(QWidget* window, TForm& form) : QObject(window), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((!enter && key->key() != Qt::Key_Escape) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        TButton* button = DialogButton(form_, enter);
        if (button == nullptr)
            return false;
        button->Click();
        return true;
    }

private:
    TForm& form_;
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
        widget->installEventFilter(new TOnceSettled(widget, vcl::qt::CompleteIcon));
    // Once per window, however often it is shown.
    if (!widget->property("qw-dialog-keys").toBool()) {
        widget->setProperty("qw-dialog-keys", true);
        widget->installEventFilter(new TDialogKeys(widget, form));
    }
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
