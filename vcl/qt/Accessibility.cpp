#include "vcl/qt/Accessibility.h"

#include "vcl/forms/Native.h"
#include "vcl/qt/QtNative.h"

#include <cstdlib>
#include <string_view>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>
#include <QWidget>
#include <QtGlobal>

namespace {

// A line edit as screen readers read it. Qt's own reports every attribute
// run as empty ([i, i]); Orca joins those runs into 0..n-1 and speaks the
// field's text without its last character, "145" as "14". Here the whole
// text is one run, as a plain field has no formatting.
class TLineEditAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit TLineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value && Shown())
            return Edit()->text();
        if (kind == QAccessible::Value && Edit()->echoMode() != QLineEdit::NoEcho)
            return QString(Edit()->text().size(), u'*');
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        // A tool may not put in what the user could not type.
        QString value = text;
        int position = 0;
        if (Edit()->validator() == nullptr || Edit()->validator()->validate(value, position) == QValidator::Acceptable)
            Edit()->setText(value);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = Edit()->isReadOnly();
        state.editable = !Edit()->isReadOnly();
        state.passwordEdit = !Shown();
        state.selectableText = true;
        return state;
    }

    // Text
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        // One run, [0, n): Orca walks runs from each one's end offset.
        *startOffset = 0;
        *endOffset = count;
        return QString();
    }

    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

    QString text(int startOffset, int endOffset) const override
    {
        if (!Shown() || startOffset > endOffset)
            return QString();
        return Edit()->text().mid(startOffset, endOffset - startOffset);
    }

    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText())
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = Edit()->selectionEnd();
    }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

    // -2 is AT-SPI's "at the caret".
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        if (!Shown())
            return Hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textBeforeOffset(AtCaret(offset), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        if (!Shown())
            return Hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(AtCaret(offset), boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        if (!Shown())
            return Hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAtOffset(AtCaret(offset), boundary, startOffset, endOffset);
    }

    // The field's public interface gives the caret's rectangle only: other
    // characters are placed from it by the widths of the text between.
    QRect characterRect(int offset) const override
    {
        const QString shown = Edit()->displayText();
        if (offset < 0 || offset >= shown.size())
            return QRect();
        const QFontMetrics metrics(Edit()->font());
        const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(Edit()->cursorPosition()));
        const QRect rect(x, caret.top(), metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return QRect(Edit()->mapToGlobal(rect.topLeft()), rect.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

    // EditableText
    void deleteText(int startOffset, int endOffset) override
    {
        Edit()->setText(Edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override { Edit()->setText(Edit()->text().insert(offset, text)); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(object()); }
    bool Shown() const { return Edit()->echoMode() == QLineEdit::Normal; }
    int AtCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    static QString Hidden(int* startOffset, int* endOffset)
    {
        *startOffset = *endOffset = -1;
        return QString();
    }
};

// A plain widget is a "filler" to AT-SPI, and Orca reads the title only of a
// "frame": a form is a window, named by its accessible name.
class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}
};

QAccessibleInterface* CreateAccessible(const QString& key, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    // Asked for each class from the most derived up: only the exact classes,
    // so that Qt's own subclasses (a spin box's field) keep their interfaces.
    if (key == u"QLineEdit" && object->metaObject() == &QLineEdit::staticMetaObject &&
        object->objectName() != u"qt_spinbox_lineedit")
        return new TLineEditAccessible(static_cast<QLineEdit*>(widget));
    if (key == u"QWidget" && object->metaObject() == &QWidget::staticMetaObject && widget->isWindow())
        return new TFormAccessible(widget);
    return nullptr;
}

}  // namespace

namespace vcl::qt {

void JoinAccessibilityBus()
{
    // Qt reads org.a11y.Status once, when the session's accessibility bus
    // first shows, and never follows its changes: a screen reader started
    // later would find no program. Registered whenever there is a bus, the
    // program is there for it. NO_AT_BRIDGE=1 is the desktop's own way out.
    const char* optOut = std::getenv("NO_AT_BRIDGE");
    if (optOut != nullptr && std::string_view(optOut) == "1")
        return;
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 0);
}

void InstallAccessibleInterfaces()
{
    // Qt asks the factory installed last first.
    QAccessible::installFactory(CreateAccessible);
}

}  // namespace vcl::qt

namespace vcl::native {

void Announce(const TControl& control, const AnsiString& text)
{
    QWidget* widget = vcl::qt::WidgetOf(&control);
    if (widget == nullptr)
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // object:announcement on AT-SPI; Polite queues it after what is being said.
    QAccessibleAnnouncementEvent event(widget, vcl::qt::ToQString(text));
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    // Qt 6.4 has no announcement, and Orca 43 heeds no text change outside
    // the focus: there is nothing to send that a screen reader would say.
    Q_UNUSED(text);
#endif
}

}  // namespace vcl::native
