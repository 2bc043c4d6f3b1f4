// The toolkit's name for the program, and the one place it must not show.
#include <QApplication>

#include "vcl/forms/Forms.h"
#include "vcl/qt/QtNative.h"

namespace vcl::qt {

// argv[0] of the toolkit, which names the program after it; it must live as
// long as the toolkit does.
std::string& ToolkitProgramName()
{
    static std::string name = vcl::qt::ToQString(vcl::ProgramName()).toLocal8Bit().toStdString();
    return name;
}

// Qt fills an empty title with the program's name. Wayland keeps no title
// property that could be written again, as on X11: the name is blank while
// the window is made, so that the compositor only ever gets the empty title.
void ShowUntitled(QWidget* widget)
{
    if (!QGuiApplication::platformName().startsWith(u"wayland")) {
        widget->show();
        return;
    }
    std::string& name = ToolkitProgramName();
    const char first = name[0];
    name[0] = '\0';
    QCoreApplication::setApplicationName(QString());  // read again from argv[0]
    widget->show();
    name[0] = first;
    QCoreApplication::setApplicationName(QString());
}

}  // namespace vcl::qt
