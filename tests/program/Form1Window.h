#ifndef TESTS_PROGRAM_FORM1WINDOW_H
#define TESTS_PROGRAM_FORM1WINDOW_H

// The real TForm1 made from its definition, on Qt, for the suites that drive
// the program's own window.
#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "tests/qt/QtTesting.h"
#include "vcl/qt/QtNative.h"

namespace qt_testing {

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

}  // namespace qt_testing

#endif
