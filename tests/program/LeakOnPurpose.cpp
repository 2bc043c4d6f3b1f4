// Linked only into the leaking build of the program that SessionMemoryTest.py
// runs beside the real one: an object of the program's own that it never
// deletes, which LeakSanitizer must report despite the suppressions.
#include <QCoreApplication>
#include <QObject>
#include <QString>

namespace {

// Called inside QApplication's constructor, under the same frames as Qt 6.8's
// own leak from its platform services (main, StartToolkit, the application's
// initialisation): a suppression that matched any of them would hide this.
void LeakOnPurpose()
{
    // The name puts a second block, allocated inside Qt, under this frame.
    auto* leaked = new QObject;
    leaked->setObjectName(QStringLiteral("leaked on purpose"));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(LeakOnPurpose)
