// main() for suites that need real widgets: Qt's offscreen platform unless a
// display is asked for, and the layer's application started on top of it.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "vcl/forms/Forms.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication toolkit(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
