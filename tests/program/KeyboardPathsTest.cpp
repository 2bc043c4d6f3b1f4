// The keyboard paths of tests/program/KeyboardPaths.h on the Qt backend: the real
// TForm1, every key delivered where a keyboard would deliver it.
#include <ostream>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/program/KeyboardPaths.h"
#include "tests/program/Form1Window.h"
#include "vcl/qt/QtNative.h"

using namespace Qt::StringLiterals;

namespace keyboard_paths {

void PrintTo(const TKeyPath& path, std::ostream* os) { *os << path.name; }

}  // namespace keyboard_paths

namespace {

using keyboard_paths::TKey;
using keyboard_paths::TKeyPath;
using keyboard_paths::TOutcome;
using vcl::qt::FromQString;
using vcl::qt::ToQString;

// Where the toolkit sends a key from the keyboard: into an open drop-down
// list while there is one, to the focus widget otherwise.
QWidget* KeyboardReceiver()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    QWidget* receiver = KeyboardReceiver();
    ASSERT_NE(receiver, nullptr) << "no widget takes keys";
    qt_testing::Key(receiver, key, modifiers, text);
    QCoreApplication::processEvents();
}

void Step(const keyboard_paths::TStep& step)
{
    if (step.isText) {
        for (const QChar c : ToQString(step.text))
            Press(0, Qt::NoModifier, QString(c));
        return;
    }
    switch (step.key) {
    case TKey::Tab:
        Press(Qt::Key_Tab, Qt::NoModifier, u"\t"_s);
        break;
    case TKey::Enter:
        Press(Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        break;
    case TKey::Escape:
        Press(Qt::Key_Escape, Qt::NoModifier, u"\x1b"_s);
        break;
    case TKey::Space:
        Press(Qt::Key_Space, Qt::NoModifier, u" "_s);
        break;
    case TKey::Up:
        Press(Qt::Key_Up);
        break;
    case TKey::Down:
        Press(Qt::Key_Down);
        break;
    case TKey::AltDown:
        Press(Qt::Key_Down, Qt::AltModifier);
        break;
    case TKey::Backspace:
        Press(Qt::Key_Backspace, Qt::NoModifier, u"\b"_s);
        break;
    }
}

class KeyboardPathsTest : public qt_testing::TForm1Fixture, public ::testing::WithParamInterface<TKeyPath> {};

TEST_P(KeyboardPathsTest, UnitAndLengthAfterTheKeys)
{
    const TKeyPath& path = GetParam();
    const AnsiString earlier = keyboard_paths::EarlierLength(DecimalSeparator);
    form->Edit2->Text = earlier;
    ASSERT_EQ(QApplication::focusWidget(), edit1());
    Step(form_facts::Ansi(form_facts::ExampleFrequency).c_str());
    for (const keyboard_paths::TStep& step : path.steps)
        Step(step);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "the list is still open";

    EXPECT_EQ(combo()->currentText(), ToQString(path.unit));
    EXPECT_EQ(form->ComboBox1->ItemIndex, path.itemIndex);
    EXPECT_EQ(FromQString(edit2()->text()), earlier) << "a key before the click calculated";

    // Each box the click brings: what it says, whether its OK has the focus,
    // and whether the row's key closes it. A box the key leaves open is
    // closed with its OK after a second, so that the test goes on.
    struct TBox {
        QString text;
        bool okFocused;
        bool closedByKey = true;
    };
    std::vector<TBox> boxes;
    qt_testing::TBoxWatch watch;
    watch.untilActive = true;
    watch.stillUp = [&] { boxes.back().closedByKey = false; };
    button()->setFocus(Qt::TabFocusReason);
    qt_testing::WatchBoxes([&] { Step(path.press); },
                           [&](QMessageBox& box) {
                               boxes.push_back({box.windowTitle() + u": "_s + box.text(),
                                                QApplication::focusWidget() == box.button(QMessageBox::Ok)});
                               Step(path.dismiss);
                               return true;
                           },
                           watch);

    if (path.outcome == TOutcome::Message) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  qt_testing::Q(form_facts::WarningTitle) + u": "_s + qt_testing::Q(form_facts::WarningText));
        EXPECT_TRUE(boxes[0].okFocused) << "OK does not have the focus when the box opens";
        EXPECT_TRUE(boxes[0].closedByKey) << "the key did not close the box";
        EXPECT_EQ(FromQString(edit2()->text()), earlier);
        // The offscreen platform activates no window once the box is gone, as a
        // desktop would: the window's own focus child is what it comes back to.
        EXPECT_EQ(vcl::qt::WidgetOf(form.get())->focusWidget(), button()) << "the focus did not come back to Button1";
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        EXPECT_EQ(FromQString(edit2()->text()), keyboard_paths::ExpectedLength(path.outcome, DecimalSeparator));
    }
    // Neither the click nor the box may touch the unit.
    EXPECT_EQ(combo()->currentText(), ToQString(path.unit));
}

// What the Qt box holds besides its text, after the definition and after
// the first keys in it: nothing that a later key could turn into another unit.
class UnitBoxStateTest : public qt_testing::TForm1Fixture {};

TEST_F(UnitBoxStateTest, TheDefinitionLeavesTheBoxOnItsText)
{
    EXPECT_EQ(combo()->currentIndex(), 1);
    ASSERT_NE(combo()->completer(), nullptr);
    EXPECT_EQ(combo()->completer()->completionPrefix(), u"МГц"_s);
    EXPECT_EQ(combo()->completer()->currentCompletion(), u"МГц"_s);
    EXPECT_FALSE(combo()->lineEdit()->hasSelectedText());
}

TEST_F(UnitBoxStateTest, WhatTheBoxShowsWhileTyping)
{
    struct TRow {
        const char* name;
        std::vector<keyboard_paths::TStep> steps;  // after Tab x3 from Edit1
        QString shown;
        QString selected;  // the completed tail
        int itemIndex;
    };
    using enum TKey;
    const TRow rows[] = {
        {"completion takes the item's letters", {"м"}, u"МГц"_s, u"Гц"_s, 1},
        {"completion of the other item", {"к"}, u"кГц"_s, u"Гц"_s, 0},
        {"typed over a picked item", {Up, Backspace, Backspace, Backspace, "МГц"}, u"МГц"_s, u""_s, 1},
        {"completion cut back", {"к", Backspace}, u"к"_s, u""_s, -1},
        {"no item begins so", {"Гц"}, u"Гц"_s, u""_s, -1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        form = std::make_unique<TForm1>(nullptr);
        form->Show();
        qt_testing::Activate(vcl::qt::WidgetOf(form.get()));
        for (const keyboard_paths::TStep& step :
             {keyboard_paths::TStep(Tab), keyboard_paths::TStep(Tab), keyboard_paths::TStep(Tab)})
            Step(step);
        for (const keyboard_paths::TStep& step : row.steps)
            Step(step);
        EXPECT_EQ(combo()->lineEdit()->text(), row.shown);
        EXPECT_EQ(combo()->lineEdit()->selectedText(), row.selected);
        EXPECT_EQ(form->ComboBox1->ItemIndex, row.itemIndex);
    }
}

// Enter accepts no completion the field does not already show: a part of a
// unit, selected whole, stays as it is.
TEST_F(UnitBoxStateTest, EnterKeepsASelectedPartOfAUnit)
{
    using enum TKey;
    for (const keyboard_paths::TStep& step :
         {keyboard_paths::TStep(Tab), keyboard_paths::TStep(Tab), keyboard_paths::TStep(Tab),
          keyboard_paths::TStep("к"), keyboard_paths::TStep(Backspace)})
        Step(step);
    Press(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(combo()->lineEdit()->selectedText(), u"к"_s);
    Step(Enter);
    EXPECT_EQ(combo()->lineEdit()->text(), u"к"_s);
    EXPECT_EQ(form->ComboBox1->ItemIndex, -1);
    // Typed again over the selection, it completes, and Enter keeps that.
    Step("к");
    Step(Enter);
    EXPECT_EQ(combo()->lineEdit()->text(), u"кГц"_s);
    EXPECT_EQ(form->ComboBox1->ItemIndex, 0);
}

// What a screen reader's Toggle on an item of the closed list does.
TEST_F(UnitBoxStateTest, AnItemSelectedInTheClosedListIsPicked)
{
    QItemSelectionModel* selection = combo()->view()->selectionModel();
    selection->select(combo()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(combo()->currentText(), u"кГц"_s);
    EXPECT_EQ(form->ComboBox1->ItemIndex, 0);
    EXPECT_EQ(combo()->completer()->currentCompletion(), u"кГц"_s);
    selection->select(combo()->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(combo()->currentText(), u"МГц"_s);
    // Taking the selection away picks nothing.
    selection->clearSelection();
    EXPECT_EQ(combo()->currentText(), u"МГц"_s);
}

INSTANTIATE_TEST_SUITE_P(Unit1, KeyboardPathsTest, ::testing::ValuesIn(keyboard_paths::Paths()),
                         [](const ::testing::TestParamInfo<TKeyPath>& info) { return std::string(info.param.name); });

}  // namespace
