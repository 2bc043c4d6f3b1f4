#include "app/Unit1.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/harness/FormFacts.h"
#include "tests/program/DesignedForm.h"
#include "tests/program/Form1Window.h"
#include "vcl/qt/QtNative.h"

using namespace Qt::StringLiterals;

namespace {

using qt_testing::Key;
using qt_testing::Q;
using qt_testing::Type;
using vcl::qt::WidgetAs;
using vcl::qt::WidgetOf;

// The window as the program makes it: from the definition it carries, the
// same file the layout is read from here.
class Unit1Test : public qt_testing::TForm1Fixture {
protected:
    const designed::TForm designedForm = designed::ReadFormFile(QW_SOURCE_DIR "/app/Unit1.dfm");

    QRect Designed(const std::string& name) const
    {
        const designed::TPlace& p = designedForm.place.at(name);
        return {p.left, p.top, p.width, p.height};
    }
};

TEST_F(Unit1Test, WindowSettings)
{
    QWidget* window = WidgetOf(form.get());
    const designed::TPlace& designedWindow = designedForm.window;
    const QSize client(designedWindow.width, designedWindow.height);
    EXPECT_EQ(window->pos(), QPoint(designedWindow.left, designedWindow.top));
    EXPECT_EQ(window->size(), client);
    // Not resizable: the window manager is told the only size there is.
    EXPECT_EQ(window->minimumSize(), client);
    EXPECT_EQ(window->maximumSize(), client);
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_EQ(window->palette().color(window->backgroundRole()), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(window->font().family(), u"MS Sans Serif"_s);
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_FALSE(window->font().bold());
    EXPECT_EQ(form->Name, "Form1");
}

TEST_F(Unit1Test, ControlsStandWhereDesigned)
{
    struct TPlace {
        TControl* control;
        const char* name;
        const char* widgetClass;
    } const places[] = {
        {form->Label1, "Label1", "QLabel"},        {form->Label2, "Label2", "QLabel"},
        {form->Edit1, "Edit1", "QLineEdit"},       {form->Edit2, "Edit2", "QLineEdit"},
        {form->Button1, "Button1", "QPushButton"}, {form->ComboBox1, "ComboBox1", "QComboBox"},
    };
    ASSERT_EQ(designedForm.order.size(), std::size(places));
    ASSERT_EQ(form->ControlCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const TPlace& p = places[i];
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.control, nullptr);
        EXPECT_EQ(form->Controls(i), p.control) << "creation order";
        EXPECT_EQ(p.control->Name, p.name);
        EXPECT_EQ(p.name, designedForm.order[i]) << "creation order in the form file";
        EXPECT_EQ(WidgetOf(p.control)->geometry(), Designed(p.name));
        EXPECT_EQ(WidgetOf(p.control)->parentWidget(), WidgetOf(form.get()));
        EXPECT_STREQ(WidgetOf(p.control)->metaObject()->className(), p.widgetClass);
        EXPECT_TRUE(WidgetOf(p.control)->isVisible());
    }
}

TEST_F(Unit1Test, TextsAndFonts)
{
    EXPECT_EQ(WidgetAs<QLabel>(form->Label1)->text(), u"f"_s);
    EXPECT_EQ(WidgetAs<QLabel>(form->Label2)->text(), u"L"_s);
    EXPECT_EQ(button()->text(), u"Расчитать"_s);
    for (TLabel* label : {form->Label1, form->Label2}) {
        const QFont font = WidgetOf(label)->font();
        EXPECT_EQ(font.family(), u"Arial"_s);
        EXPECT_EQ(font.pixelSize(), 19);
        EXPECT_TRUE(font.bold());
        EXPECT_FALSE(label->ParentFont);
        EXPECT_EQ(label->Font().Charset, RUSSIAN_CHARSET);
    }
    // The other controls take the window's font.
    for (TControl* control :
         std::initializer_list<TControl*>{form->Edit1, form->Edit2, form->Button1, form->ComboBox1}) {
        EXPECT_EQ(WidgetOf(control)->font().family(), u"MS Sans Serif"_s);
        EXPECT_EQ(WidgetOf(control)->font().pixelSize(), 11);
    }
}

TEST_F(Unit1Test, EachLabelNamesTheFieldOnItsRow)
{
    EXPECT_EQ(form->Label1->FocusControl(), form->Edit1);
    EXPECT_EQ(form->Label2->FocusControl(), form->Edit2);
    EXPECT_EQ(WidgetAs<QLabel>(form->Label1)->buddy(), edit1());
    EXPECT_EQ(WidgetAs<QLabel>(form->Label2)->buddy(), edit2());
}

TEST_F(Unit1Test, StartsInTheDesignedState)
{
    EXPECT_TRUE(edit1()->text().isEmpty());
    EXPECT_TRUE(edit2()->text().isEmpty());
    EXPECT_FALSE(edit2()->isReadOnly());
    const form_facts::TUnits& units = form_facts::Units();
    EXPECT_EQ(combo()->currentText(), Q(units.DesignedItem()));
    EXPECT_EQ(form->ComboBox1->ItemIndex, units.designed);
    ASSERT_EQ(static_cast<std::size_t>(combo()->count()), units.items.size());
    for (std::size_t i = 0; i < units.items.size(); ++i)
        EXPECT_EQ(combo()->itemText(static_cast<int>(i)), Q(units.items[i])) << "item " << i;
    EXPECT_TRUE(combo()->isEditable());
    EXPECT_FALSE(button()->isDefault());
    EXPECT_FALSE(form->Button1->Cancel());
    EXPECT_EQ(QApplication::focusWidget(), edit1());
}

TEST_F(Unit1Test, TabGoesEdit1Edit2Button1ComboBox1)
{
    const QWidget* expected[] = {edit2(), button(), combo(), edit1()};
    edit1()->setFocus();
    for (const QWidget* next : expected) {
        Key(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // An editable combo box hands its focus to its line edit.
        if (focus != nullptr && focus->parentWidget() == combo())
            focus = combo();
        EXPECT_EQ(focus, next);
    }
    EXPECT_EQ(form->Edit1->TabOrder, 0);
    EXPECT_EQ(form->ComboBox1->TabOrder, 3);
}

TEST_F(Unit1Test, ClickComputesTheLength)
{
    Type(edit1(), Q(form_facts::ExampleFrequency));
    button()->click();
    EXPECT_EQ(edit2()->text(), Q(form_facts::ExampleLengthWith(u',')));
}

// What the program relies on: each item of the unit box, as the form file
// has it, is a unit the calculation knows, picked from the list and clicked;
// and a text that is no item brings the message.
TEST_F(Unit1Test, EveryItemOfTheUnitBoxGivesALengthAndNoOtherTextDoes)
{
    const form_facts::TUnits& units = form_facts::Units();
    const auto click = [&] {
        edit1()->setText(Q(form_facts::ExampleFrequency));
        edit2()->setText(u"kept"_s);
        return qt_testing::BoxesShownBy([&] { button()->click(); }, [](QMessageBox& box) { return box.text(); });
    };
    for (std::size_t i = 0; i < units.items.size(); ++i) {
        const QString item = Q(units.items[i]);
        form->ComboBox1->ItemIndex = static_cast<int>(i);
        ASSERT_EQ(combo()->currentText(), item);
        const std::vector<QString> shown = click();
        EXPECT_TRUE(shown.empty() && edit2()->text() != u"kept"_s)
            << "the unit box's item \"" << item.toStdString() << "\" gives no length: the calculation knows no such "
            << "unit" << (shown.empty() ? "" : " and shows its message");
    }
    // Texts close to an item that are none, and those any box could hold.
    QStringList others = {u""_s, u" "_s, u"Гц"_s, u"MHz"_s};
    for (const std::u16string& item : units.items) {
        const QString text = Q(item);
        others << text.left(text.size() - 1) << text.mid(1) << text + u" "_s << text.toUpper() << text.toLower();
    }
    for (const QString& other : others) {
        if (units.IsItem(other.toStdU16String()))
            continue;
        form->ComboBox1->Text = vcl::qt::FromQString(other);
        ASSERT_EQ(combo()->currentText(), other);
        EXPECT_EQ(click(), std::vector<QString>{Q(form_facts::WarningText)})
            << '"' << other.toStdString() << "\" is no item";
        EXPECT_EQ(edit2()->text(), u"kept"_s) << '"' << other.toStdString() << "\" is no item";
    }
}

TEST_F(Unit1Test, SpaceOnTheFocusedButtonClicksIt)
{
    Type(edit1(), u"100"_s);
    button()->setFocus();
    Key(button(), Qt::Key_Space, Qt::NoModifier, u" "_s);
    EXPECT_EQ(edit2()->text(), u"0,75"_s);
}

TEST_F(Unit1Test, EnterInAFieldDoesNotClick)
{
    Type(edit1(), u"100"_s);
    Key(edit1(), Qt::Key_Return);
    EXPECT_TRUE(edit2()->text().isEmpty());
    combo()->lineEdit()->setFocus();
    Key(combo()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(edit2()->text().isEmpty());
}

TEST_F(Unit1Test, TypedUnitIsNeverAddedToTheList)
{
    QLineEdit* line = combo()->lineEdit();
    line->setFocus();
    line->selectAll();
    Type(line, u"MHz"_s);
    Key(line, Qt::Key_Return);
    EXPECT_EQ(static_cast<std::size_t>(combo()->count()), form_facts::Units().items.size());
    EXPECT_EQ(form->ComboBox1->Text(), "MHz");
    EXPECT_EQ(form->ComboBox1->ItemIndex, -1);
}

TEST_F(Unit1Test, UnitCompletesFromTheItems)
{
    QLineEdit* line = combo()->lineEdit();
    line->setFocus();
    line->selectAll();
    Type(line, u"к"_s);
    EXPECT_EQ(line->text(), u"кГц"_s);
    Type(edit1(), u"1"_s);
    button()->click();
    EXPECT_EQ(edit2()->text(), u"75000"_s);
}

TEST_F(Unit1Test, ButtonRunsTheHandlerWithItselfAsSender)
{
    TObject* sender = nullptr;
    const TNotifyEvent handler = form->Button1->OnClick;
    ASSERT_TRUE(static_cast<bool>(handler));
    form->Button1->OnClick = [&](TObject* s) {
        sender = s;
        handler(s);
    };
    Type(edit1(), u"3"_s);
    button()->click();
    EXPECT_EQ(sender, form->Button1);
    EXPECT_EQ(edit2()->text(), u"25"_s);
}

}  // namespace
