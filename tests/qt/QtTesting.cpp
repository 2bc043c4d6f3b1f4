#include "tests/qt/QtTesting.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace qt_testing {

namespace {

// Hang guards, stretched with the suites' other timeouts.
constexpr qint64 ActivationMs = 500 * QW_TIME_SCALE;
constexpr qint64 AnswerMs = 1000 * QW_TIME_SCALE;

void AnswerOk(QMessageBox& box)
{
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->click();
    else
        box.accept();
}

}  // namespace

void WatchBoxes(const std::function<void()>& action, const std::function<bool(QMessageBox&)>& seen,
                const TBoxWatch& watch)
{
    QPointer<QMessageBox> arrived;   // the box waited on to become active
    QPointer<QMessageBox> answered;  // the box last handed to `seen`
    bool closedByUs = false;
    QElapsedTimer since;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        if (box == answered) {
            if (!closedByUs && since.elapsed() >= AnswerMs) {
                closedByUs = true;
                if (watch.stillUp)
                    watch.stillUp();
                AnswerOk(*box);
            }
            return;
        }
        if (watch.untilActive) {
            if (box != arrived) {
                arrived = box;
                since.start();
            }
            if (QApplication::activeWindow() != box && since.elapsed() < ActivationMs)
                return;
        }
        answered = box;
        since.start();
        closedByUs = !seen(*box);
        if (closedByUs)
            AnswerOk(*box);
    });
    timer.start(watch.everyMs);
    action();
}

}  // namespace qt_testing
