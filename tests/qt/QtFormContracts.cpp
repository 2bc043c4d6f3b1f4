// FormContractsTest on Qt: the offscreen platform, and Qt's own view of
// what the layer made.
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "tests/forms/FormContracts.h"
#include "tests/qt/QtTesting.h"
#include "vcl/forms/Forms.h"
#include "vcl/forms/Native.h"
#include "vcl/forms/StdCtrls.h"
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
    return qt_testing::BoxesShownBy(action, [](QMessageBox& box) {
        return TShownBox{box.windowTitle().toStdU16String(), box.text().toStdU16String()};
    });
}

bool ShownOnScreen(const TWinControl& control) { return vcl::qt::WidgetOf(&control)->isVisible(); }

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
