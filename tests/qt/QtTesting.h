#ifndef TESTS_WINDOWTESTING_H
#define TESTS_WINDOWTESTING_H

// What the window suites share: readable QStrings in failures, keys sent as a
// keyboard sends them, and the real TForm1 made from its definition.
#include <memory>
#include <ostream>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "vcl/qt/QtNative.h"

// gtest finds this through QString's namespace. Megabyte texts would drown
// the report: their size and ends are enough.
inline void PrintTo(const QString& s, std::ostream* os)
{
    if (s.size() > 200)
        *os << s.size() << " characters \"" << s.left(40).toStdString() << "..." << s.right(40).toStdString() << '"';
    else
        *os << '"' << s.toStdString() << '"';
}

namespace testing_window {

inline void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Types as a user would: each character arrives as Unicode key events.
inline void Type(QWidget* widget, const QString& text)
{
    widget->setFocus();
    for (const QChar c : text)
        Key(widget, 0, Qt::NoModifier, QString(c));
}

// Makes a shown window the active one, as the window manager would, and
// waits until the application knows it.
inline void Activate(QWidget* window)
{
    window->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != window; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(QApplication::activeWindow(), window);
}

// The program's window, shown and active, with ',' as the separator.
class TForm1Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        DecimalSeparator = ',';
        form = std::make_unique<TForm1>(nullptr);
        form->Show();
        Activate(vcl::qt::WidgetOf(form.get()));
    }
    void TearDown() override { DecimalSeparator = '.'; }

    QLineEdit* edit1() const { return vcl::qt::WidgetAs<QLineEdit>(form->Edit1); }
    QLineEdit* edit2() const { return vcl::qt::WidgetAs<QLineEdit>(form->Edit2); }
    QComboBox* combo() const { return vcl::qt::WidgetAs<QComboBox>(form->ComboBox1); }
    QPushButton* button() const { return vcl::qt::WidgetAs<QPushButton>(form->Button1); }

    std::unique_ptr<TForm1> form;
};

}  // namespace testing_window

#endif
