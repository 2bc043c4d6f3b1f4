// FormContractsTest on Qt: the offscreen platform, and Qt's own view of
// what the layer made.
#include <cstdlib>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "tests/forms/FormContracts.h"
#include "tests/qt/QtTesting.h"
#include "vcl/forms/Forms.h"
#include "vcl/forms/Native.h"
#include "vcl/forms/StdCtrls.h"
#include "vcl/qt/QtNative.h"

namespace form_contracts {

namespace {

QWidget* Widget(const TControl& control) { return vcl::qt::WidgetOf(&control); }

TRgb Rgb(const QColor& colour) { return {colour.red(), colour.green(), colour.blue()}; }

// The form's control a widget belongs to, by the control's name.
std::string NameOf(const TForm& form, const QWidget* widget)
{
    for (int i = 0; widget != nullptr && i < form.ControlCount(); ++i) {
        const QWidget* candidate = Widget(*form.Controls(i));
        if (candidate == widget || candidate->isAncestorOf(widget))
            return form.Controls(i)->Name;
    }
    return widget != nullptr ? "another widget" : "nothing";
}

}  // namespace

void StartToolkit()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
}

void StopToolkit() { vcl::native::StopToolkit(0); }

bool ToolkitIsUp() { return QCoreApplication::instance() != nullptr; }

void WhenIdle(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

std::vector<TShownBox> BoxesShownBy(const std::function<void()>& action)
{
    return qt_testing::BoxesShownBy(action, [](QMessageBox& box) {
        return TShownBox{box.windowTitle().toStdU16String(), box.text().toStdU16String()};
    });
}

bool ShownOnScreen(const TWinControl& control) { return vcl::qt::WidgetOf(&control)->isVisible(); }

TSeenPlace PlaceShown(const TControl& control)
{
    const QWidget* widget = Widget(control);
    if (widget->isWindow())
        return {widget->frameGeometry().x(), widget->frameGeometry().y(), widget->width(), widget->height()};
    return {widget->x(), widget->y(), widget->width(), widget->height()};
}

std::u16string TextShown(const TControl& control)
{
    const QWidget* widget = Widget(control);
    QString text;
    if (widget->isWindow())
        text = widget->windowTitle();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        text = edit->text();
    else if (const auto* box = qobject_cast<const QComboBox*>(widget))
        text = box->currentText();
    return text.toStdU16String();
}

std::vector<std::u16string> ItemsListed(const TComboBox& box)
{
    const auto* combo = static_cast<const QComboBox*>(Widget(box));
    std::vector<std::u16string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdU16String());
    return items;
}

// Qt's fonts know no charset: every one covers the whole of Unicode.
TSeenFont FontShown(const TControl& control)
{
    const QFont font = Widget(control)->font();
    TSeenFont seen{font.family().toStdU16String(), font.pixelSize(), {}, std::nullopt};
    if (font.bold())
        seen.style.insert(TFontStyle::fsBold);
    if (font.italic())
        seen.style.insert(TFontStyle::fsItalic);
    if (font.underline())
        seen.style.insert(TFontStyle::fsUnderline);
    if (font.strikeOut())
        seen.style.insert(TFontStyle::fsStrikeOut);
    return seen;
}

TRgb BackgroundShown(const TControl& control)
{
    const QWidget* widget = Widget(control);
    return Rgb(widget->palette().color(widget->backgroundRole()));
}

TRgb TextColourShown(const TControl& control)
{
    const QWidget* widget = Widget(control);
    return Rgb(widget->palette().color(widget->foregroundRole()));
}

// A button's face, a field's background, the text on a window.
TRgb SystemColour(TColor colour)
{
    const QPalette palette = QApplication::palette();
    if (colour == clBtnFace)
        return Rgb(palette.color(QPalette::Button));
    if (colour == clWindow)
        return Rgb(palette.color(QPalette::Base));
    return Rgb(palette.color(QPalette::WindowText));
}

// The window manager offers no resizing of a window of fixed size.
bool UserCanResize(const TForm& form) { return Widget(form)->minimumSize() != Widget(form)->maximumSize(); }

// The window manager draws the frame; Qt only asks it for one.
std::optional<std::string> FrameShown(const TForm& form)
{
    (void)form;
    return std::nullopt;
}

bool ShownAsDefault(const TButton& button) { return static_cast<const QPushButton*>(Widget(button))->isDefault(); }

bool TakesTyping(const TComboBox& box) { return static_cast<const QComboBox*>(Widget(box))->isEditable(); }

// A Qt combo box always drops its list down.
std::optional<bool> ListAlwaysOpen(const TComboBox& box)
{
    (void)box;
    return std::nullopt;
}

// Qt sizes the open list to its items and their font.
std::optional<int> DroppedHeight(const TComboBox& box)
{
    (void)box;
    return std::nullopt;
}

std::vector<std::string> FocusWalk(TForm& form, int count)
{
    qt_testing::Activate(Widget(form));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && QApplication::focusWidget() != nullptr) {
            qt_testing::Key(QApplication::focusWidget(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            QCoreApplication::processEvents();
        }
        names.push_back(NameOf(form, QApplication::focusWidget()));
    }
    return names;
}

void TypeInto(TWinControl& control, const std::u16string& text)
{
    qt_testing::Activate(Widget(control)->window());
    Widget(control)->setFocus(Qt::OtherFocusReason);
    for (const QChar c : QString::fromStdU16String(text)) {
        qt_testing::Key(QApplication::focusWidget(), 0, Qt::NoModifier, QString(c));
        QCoreApplication::processEvents();
    }
}

void ClickNatively(TButton& button) { static_cast<QAbstractButton*>(Widget(button))->click(); }

void PressIn(TWinControl& control, TDialogKey key)
{
    qt_testing::Activate(Widget(control)->window());
    Widget(control)->setFocus(Qt::OtherFocusReason);
    qt_testing::Key(QApplication::focusWidget(), key == TDialogKey::Enter ? Qt::Key_Return : Qt::Key_Escape);
    QCoreApplication::processEvents();
}

void FocusOn(TWinControl& control)
{
    qt_testing::Activate(Widget(control)->window());
    Widget(control)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// Another window of the application is activated and goes: the offscreen
// platform then activates none.
bool TakeActivationAway(TForm& form)
{
    auto elsewhere = std::make_unique<QWidget>();
    elsewhere->resize(8, 8);
    elsewhere->show();
    qt_testing::Activate(elsewhere.get());
    elsewhere.reset();
    QCoreApplication::processEvents();
    return QApplication::activeWindow() != Widget(form);
}

std::string FocusOnceActive(TForm& form)
{
    qt_testing::Activate(Widget(form));
    return NameOf(form, QApplication::focusWidget());
}

TWinControl* FieldNamedNatively(const TLabel& label)
{
    const QWidget* buddy = vcl::qt::WidgetAs<QLabel>(&label)->buddy();
    const TWinControl* parent = label.GetParent();
    for (int i = 0; buddy != nullptr && parent != nullptr && i < parent->ControlCount(); ++i)
        if (vcl::qt::WidgetOf(parent->Controls(i)) == buddy)
            return dynamic_cast<TWinControl*>(parent->Controls(i));
    return nullptr;
}

const bool LabelsCanNameNoField = true;

const bool StartupFailureShowsABox = false;

}  // namespace form_contracts
