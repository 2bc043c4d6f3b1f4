// The least a Qt program can do to put the calculator's window on screen: the
// same six controls, geometry, fonts and colours, made in code. No form
// definition, no icon, no text conversion: what start-up costs beyond this is
// the program's own.
#include <QApplication>
#include <QEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "vcl/rtl/StartupMarks.h"

namespace {

QFont PixelFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* Label(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setFont(PixelFont(QStringLiteral("Arial"), 19, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    label->setGeometry(geometry);
    return label;
}

// Marks the first paint, as the program does.
class TFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            QW_MARK("first paint");
            watched->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QW_MARK("main");
    QApplication application(argc, argv);
    QW_MARK("QApplication");

    QWidget window;
    window.move(321, 299);
    window.setFixedSize(160, 88);
    QPalette palette = window.palette();
    palette.setColor(window.backgroundRole(), QApplication::palette().color(QPalette::Button));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, false));

    Label(&window, QStringLiteral("f"), {8, 4, 6, 22});
    Label(&window, QStringLiteral("L"), {4, 28, 12, 22});
    auto* edit1 = new QLineEdit(&window);
    edit1->setGeometry(20, 4, 69, 21);
    auto* edit2 = new QLineEdit(&window);
    edit2->setGeometry(20, 28, 69, 21);
    auto* button = new QPushButton(QStringLiteral("Расчитать"), &window);
    button->setAutoDefault(true);
    button->setGeometry(12, 56, 137, 25);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems({QStringLiteral("кГц"), QStringLiteral("МГц")});
    combo->setCurrentIndex(1);
    auto* completer = new QCompleter(combo->model(), combo);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    combo->setCompleter(completer);
    combo->setGeometry(92, 4, 57, 21);
    QW_MARK("form built");

    TFirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    QW_MARK("show");
    window.show();
    QW_MARK("shown");
    edit1->setFocus(Qt::TabFocusReason);
    return QApplication::exec();
}
