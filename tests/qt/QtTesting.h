#ifndef TESTS_QT_QTTESTING_H
#define TESTS_QT_QTTESTING_H

// What the Qt suites share (the qw_qt_testing library): readable QStrings in
// failures, keys sent as a keyboard sends them, and the watcher that answers
// the message boxes a test brings up.
#include <functional>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <gtest/gtest.h>

// gtest finds this through QString's namespace. Megabyte texts would drown
// the report: their size and ends are enough.
inline void PrintTo(const QString& s, std::ostream* os)
{
    if (s.size() > 200)
        *os << s.size() << " characters \"" << s.left(40).toStdString() << "..." << s.right(40).toStdString() << '"';
    else
        *os << '"' << s.toStdString() << '"';
}

namespace qt_testing {

// A UTF-16 text of the suites' own (tests/harness/FormFacts.h) as Qt holds it.
inline QString Q(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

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

struct TBoxWatch {
    int everyMs = 10;  // how often to look for a box
    // Wait until the box is the active window, as a window manager makes it
    // a moment after it shows; one still inactive after half a second is
    // taken as it is.
    bool untilActive = false;
    // Told when a box that `seen` answered itself is still up a second later.
    std::function<void()> stillUp;
};

// Runs `action` and hands each message box that comes up meanwhile to
// `seen`, once, when it is shown. `seen` returns whether it answered the box
// itself (with a key, say); otherwise OK answers it. A box still up a second
// after `seen` answered it is closed with OK, so that the test goes on.
void WatchBoxes(const std::function<void()>& action, const std::function<bool(QMessageBox&)>& seen,
                const TBoxWatch& watch = {});

// The boxes `action` brings up, each as `read` saw it, each answered with OK.
template <class TRead>
auto BoxesShownBy(const std::function<void()>& action, TRead read, const TBoxWatch& watch = {})
{
    std::vector<std::invoke_result_t<TRead&, QMessageBox&>> boxes;
    WatchBoxes(
        action,
        [&](QMessageBox& box) {
            boxes.push_back(read(box));
            return false;
        },
        watch);
    return boxes;
}

}  // namespace qt_testing

#endif
