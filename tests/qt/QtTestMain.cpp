// main() for suites that need real widgets: Qt's offscreen platform unless a
// display is asked for, the character type the program would choose, and the
// layer's application started on top of it.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "vcl/forms/Forms.h"
#include "vcl/qt/QtNative.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vcl::qt::ChooseUtf8CharacterType();
    QApplication toolkit(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
