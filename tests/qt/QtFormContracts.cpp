// FormContractsTest on Qt: the offscreen platform, and Qt's own view of
// what the layer made.
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "tests/forms/FormContracts.h"
#include "vcl/forms/Forms.h"
#include "vcl/forms/Native.h"
#include "vcl/qt/QtNative.h"

namespace form_contracts {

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
    std::vector<TShownBox> boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        const QString caption = box->windowTitle();
        const QString text = box->text();
        boxes.push_back({caption.toStdU16String(), text.toStdU16String()});
        box->accept();
    });
    watch.start(10);
    action();
    return boxes;
}

bool ShownOnScreen(const TWinControl& control) { return vcl::qt::WidgetOf(&control)->isVisible(); }

const bool StartupFailureShowsABox = false;

}  // namespace form_contracts
