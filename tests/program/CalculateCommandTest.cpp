#include "app/CalculateCommand.h"

#include <optional>
#include <utility>
#include <vector>

#include <QAccessible>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QtGlobal>
#include <gtest/gtest.h>

#include "vcl/forms/Forms.h"
#include "tests/qt/QtTesting.h"
#include "vcl/qt/QtNative.h"

using namespace Qt::StringLiterals;

namespace {

using vcl::qt::WidgetAs;
using vcl::qt::WidgetOf;

// What a message box showed while the command ran.
struct TShownBox {
    QString title;
    QString text;
    int buttons = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
};

TShownBox Read(QMessageBox& box)
{
    return {box.windowTitle(), box.text(), static_cast<int>(box.buttons().size()), box.icon(), box.parentWidget()};
}

class CalculateCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DecimalSeparator = ',';
        for (auto* edit : {frequency, length})
            edit->Parent = &form;
        unit->Parent = &form;
        unit->Items()->Add("кГц");
        unit->Items()->Add("МГц");
        unit->ItemIndex = 1;
        form.Show();
    }
    void TearDown() override { DecimalSeparator = '.'; }

    static void Type(QWidget* widget, const QString& text) { qt_testing::Type(widget, text); }

    // Runs the command; a box that shows up is read and dismissed with OK.
    std::optional<TShownBox> Click()
    {
        const auto shown =
            qt_testing::BoxesShownBy([&] { RunCalculateCommand(*frequency, *unit, *length, form.Handle()); }, Read);
        EXPECT_LE(shown.size(), 1u) << "one click, one box";
        return shown.empty() ? std::nullopt : std::optional<TShownBox>(shown.front());
    }

    TForm form{nullptr};
    TEdit* frequency = new TEdit(&form);
    TEdit* length = new TEdit(&form);
    TComboBox* unit = new TComboBox(&form);
};

TEST_F(CalculateCommandTest, SuccessReplacesWhateverTheLengthFieldHeld)
{
    Type(WidgetOf(length), u"typed by the user"_s);
    Type(WidgetOf(frequency), u"100"_s);
    EXPECT_FALSE(Click().has_value());
    EXPECT_EQ(WidgetAs<QLineEdit>(length)->text(), u"0,75"_s);
}

TEST_F(CalculateCommandTest, UnitTypedOrPickedIsTheEditText)
{
    Type(WidgetOf(frequency), u"7000"_s);
    WidgetAs<QComboBox>(unit)->lineEdit()->clear();
    Type(WidgetAs<QComboBox>(unit)->lineEdit(), u"кГц"_s);
    EXPECT_FALSE(Click().has_value());
    EXPECT_EQ(WidgetAs<QLineEdit>(length)->text(), u"10,7142857142857"_s);

    WidgetAs<QComboBox>(unit)->setCurrentIndex(1);
    EXPECT_FALSE(Click().has_value());
    EXPECT_EQ(WidgetAs<QLineEdit>(length)->text(), u"0,0107142857142857"_s);
}

TEST_F(CalculateCommandTest, EmptyFrequencyDoesNothingWhateverTheUnit)
{
    for (const QString& unitText : {u"МГц"_s, u""_s, u"junk"_s}) {
        WidgetAs<QComboBox>(unit)->setEditText(unitText);
        WidgetAs<QLineEdit>(length)->setText(u"kept"_s);
        EXPECT_FALSE(Click().has_value()) << unitText.toStdString();
        EXPECT_EQ(WidgetAs<QLineEdit>(length)->text(), u"kept"_s);
    }
}

TEST_F(CalculateCommandTest, FailureShowsTheOneMessageAndKeepsTheLength)
{
    struct TCase {
        QString frequency;
        QString unit;
    } const cases[] = {
        {u"abc"_s, u"МГц"_s}, {u"abc"_s, u"кГц"_s}, {u"0"_s, u"МГц"_s},   {u"0"_s, u"кГц"_s}, {u"1.5"_s, u"МГц"_s},
        {u"1.5"_s, u"кГц"_s}, {u"   "_s, u"МГц"_s}, {u"100"_s, u"MHz"_s}, {u"100"_s, u""_s},  {u"1e400"_s, u"МГц"_s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.frequency + u" / "_s + c.unit).toStdString());
        WidgetAs<QLineEdit>(frequency)->setText(c.frequency);
        WidgetAs<QComboBox>(unit)->setEditText(c.unit);
        WidgetAs<QLineEdit>(length)->setText(u"0,75"_s);
        const auto box = Click();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->title, u"Внимание!!!"_s);
        EXPECT_EQ(box->text, u"Проверте правильность данных"_s);
        EXPECT_EQ(box->buttons, 1);
        EXPECT_EQ(box->icon, QMessageBox::NoIcon);
        EXPECT_EQ(WidgetAs<QLineEdit>(length)->text(), u"0,75"_s);
    }
}

TEST_F(CalculateCommandTest, BoxIsOwnedByTheWindowItWasGiven)
{
    WidgetAs<QLineEdit>(frequency)->setText(u"abc"_s);
    const auto box = Click();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->parent, WidgetOf(&form));
}

TEST_F(CalculateCommandTest, AfterAFailureAValidFrequencyReplacesTheLength)
{
    WidgetAs<QLineEdit>(length)->setText(u"old"_s);
    WidgetAs<QLineEdit>(frequency)->setText(u"abc"_s);
    ASSERT_TRUE(Click().has_value());
    EXPECT_EQ(WidgetAs<QLineEdit>(length)->text(), u"old"_s);
    WidgetAs<QLineEdit>(frequency)->setText(u"145"_s);
    EXPECT_FALSE(Click().has_value());
    EXPECT_EQ(WidgetAs<QLineEdit>(length)->text(), u"0,517241379310345"_s);
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// The announcements the toolkit is asked for, in place of its screen reader bridge.
std::vector<std::pair<QObject*, QString>> announced;
bool politeOnly = true;

void RecordAnnouncement(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Announcement)
        return;
    const auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
    announced.emplace_back(announcement->object(), announcement->message());
    politeOnly = politeOnly && announcement->politeness() == QAccessible::AnnouncementPoliteness::Polite;
}
#endif

TEST_F(CalculateCommandTest, EachLengthWrittenIsAnnouncedFromTheLengthField)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // One click after another on the same window: the same length again is
    // news too; an empty frequency or a failure (its box speaks) says nothing.
    struct TCase {
        QString frequency;
        QString said;  // empty: nothing
    } const cases[] = {
        {u"100"_s, u"0,75"_s},
        {u"100"_s, u"0,75"_s},
        {u""_s, u""_s},
        {u"abc"_s, u""_s},
        {u"145"_s, u"0,517241379310345"_s},
    };
    QWidget* focused = WidgetOf(frequency);
    focused->setFocus();
    announced.clear();
    politeOnly = true;
    const auto previous = QAccessible::installUpdateHandler(RecordAnnouncement);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.frequency.toStdString());
        announced.clear();
        WidgetAs<QLineEdit>(frequency)->setText(c.frequency);
        const bool boxShown = Click().has_value();
        EXPECT_EQ(boxShown, c.frequency == u"abc"_s);
        if (c.said.isEmpty()) {
            EXPECT_TRUE(announced.empty()) << announced.front().second.toStdString();
            continue;
        }
        ASSERT_EQ(announced.size(), 1u);
        EXPECT_EQ(announced.front().first, WidgetOf(length));
        EXPECT_EQ(announced.front().second, c.said);
        EXPECT_EQ(WidgetOf(&form)->focusWidget(), focused) << "the focus stays where it was";
    }
    QAccessible::installUpdateHandler(previous);
    EXPECT_TRUE(politeOnly);
#else
    GTEST_SKIP() << "Qt " << QT_VERSION_STR << " has no announcement to ask for";
#endif
}

}  // namespace
