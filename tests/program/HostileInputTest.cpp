// The real window, fed through the clipboard with what users and other
// programs can put into a field: megabytes, control characters, bidi marks,
// characters Windows-1251 cannot hold. Each click must give the length or the
// one message, and change nothing else in the window.
#include "app/Unit1.h"

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/reference/ExactQuarterWave.h"
#include "tests/harness/FormFacts.h"
#include "tests/program/Form1Window.h"
#include "vcl/qt/QtNative.h"

using namespace Qt::StringLiterals;

namespace {

using vcl::qt::WidgetAs;
using vcl::qt::WidgetOf;

const QString Title = qt_testing::Q(form_facts::WarningTitle);
const QString Message = qt_testing::Q(form_facts::WarningText);
// The worked example, in the designed unit, as the fixture's ',' writes it.
const QString Example = qt_testing::Q(form_facts::ExampleFrequency);
const QString ExampleLength = qt_testing::Q(form_facts::ExampleLengthWith(u','));
constexpr qint64 ClickGuardMs = 5000 * QW_TIME_SCALE;  // a hang guard, not a speed check

// What a person could see of one control.
struct TControlState {
    QString name;
    QRect geometry;
    bool visible = false;
    bool enabled = false;
    QString text;
    QStringList items;

    bool operator==(const TControlState&) const = default;
};

void PrintTo(const TControlState& s, std::ostream* os)
{
    *os << s.name.toStdString() << " at (" << s.geometry.x() << ',' << s.geometry.y() << ' ' << s.geometry.width()
        << 'x' << s.geometry.height() << ") visible " << s.visible << " enabled " << s.enabled << " text ";
    ::PrintTo(s.text, os);
}

struct TWindowState {
    QRect geometry;
    QString title;
    int visibleTopLevels = 0;
    std::vector<TControlState> controls;

    bool operator==(const TWindowState&) const = default;
};

class HostileInputTest : public qt_testing::TForm1Fixture {
protected:
    static void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        qt_testing::Key(widget, key, modifiers);
    }

    // Replaces a field's content as a user does: select all, then Ctrl+V, or
    // Delete for an empty text.
    static void Paste(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        Key(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            Key(field, Qt::Key_Delete);
            return;
        }
        QGuiApplication::clipboard()->setText(text);
        Key(field, Qt::Key_V, Qt::ControlModifier);
    }

    TWindowState State() const
    {
        QWidget* window = WidgetOf(form.get());
        TWindowState state{window->geometry(), window->windowTitle(), 0, {}};
        for (QWidget* w : QApplication::topLevelWidgets())
            state.visibleTopLevels += w->isVisible() ? 1 : 0;
        for (int i = 0; i < form->ControlCount(); ++i) {
            TControl* control = form->Controls(i);
            QWidget* w = WidgetOf(control);
            TControlState c{
                QString::fromStdString(control->Name), w->geometry(), w->isVisible(), w->isEnabled(), {}, {}};
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                c.text = edit->text();
            } else if (auto* box = qobject_cast<QComboBox*>(w)) {
                // Not the current index: focus leaving for the box may pick the item the text names.
                c.text = box->currentText();
                for (int k = 0; k < box->count(); ++k)
                    c.items << box->itemText(k);
            } else if (auto* label = qobject_cast<QLabel*>(w)) {
                c.text = label->text();
            } else if (auto* push = qobject_cast<QPushButton*>(w)) {
                c.text = push->text();
            }
            state.controls.push_back(c);
        }
        return state;
    }

    struct TClick {
        int boxes = 0;
        bool boxRight = true;  // every box had the one title and text
        qint64 ms = 0;
    };

    // Clicks the button; each message box that shows is read and dismissed.
    TClick Click()
    {
        TClick result;
        qt_testing::TBoxWatch watch;
        watch.everyMs = 0;
        QElapsedTimer clock;
        clock.start();
        qt_testing::WatchBoxes(
            [&] {
                button()->click();
                QCoreApplication::processEvents();
            },
            [&](QMessageBox& box) {
                ++result.boxes;
                result.boxRight = result.boxRight && box.windowTitle() == Title && box.text() == Message;
                return false;
            },
            watch);
        result.ms = clock.elapsed();
        return result;
    }

    // One click on whatever the fields hold: the length the calculation gives
    // for the same texts, or else exactly the one box; nothing else changes.
    void ClickAndCheck(const std::optional<QString>& expectedLength)
    {
        const TWindowState before = State();
        const TClick click = Click();
        EXPECT_LT(click.ms, ClickGuardMs);
        TWindowState expected = before;
        if (expectedLength) {
            EXPECT_EQ(click.boxes, 0);
            for (TControlState& control : expected.controls)
                if (control.name == u"Edit2"_s)
                    control.text = *expectedLength;
        } else {
            EXPECT_EQ(click.boxes, 1);
            EXPECT_TRUE(click.boxRight);
        }
        const TWindowState after = State();
        EXPECT_EQ(after.geometry, expected.geometry);
        EXPECT_EQ(after.title, expected.title);
        EXPECT_EQ(after.visibleTopLevels, expected.visibleTopLevels);
        ASSERT_EQ(after.controls.size(), expected.controls.size());
        for (std::size_t i = 0; i < after.controls.size(); ++i)
            EXPECT_EQ(after.controls[i], expected.controls[i]);
    }
};

const std::string MHzBytes = "\xCC\xC3\xF6";  // МГц in Windows-1251

// The exact reference's length for a text of digits, separators and spaces,
// whose Windows-1251 bytes are its Latin-1 ones; nullopt where it must fail.
std::optional<QString> Exact(const QString& frequency)
{
    const std::optional<std::string> length =
        reference::ExactQuarterWave(frequency.toLatin1().toStdString(), MHzBytes, ',');
    if (!length)
        return std::nullopt;
    return QString::fromLatin1(*length);
}

QString RandomDigits(qsizetype count, unsigned seed)
{
    std::mt19937 engine(seed);
    QString s(count, u'0');
    for (QChar& c : s)
        c = QChar(u'0' + static_cast<char16_t>(engine() % 10));
    s[0] = u'7';
    return s;
}

constexpr qsizetype Megabyte = 1 << 20;

TEST_F(HostileInputTest, MegabyteOfDigitsPastedIntoTheFrequency)
{
    struct TCase {
        const char* name;
        QString text;
        bool fails;
        QString length;  // where it can be written down; otherwise the reference's alone
    } const cases[] = {
        // Leading zeros: the number is still 145.
        {"zeros then the example", QString(Megabyte - Example.size(), u'0') + Example, false, ExampleLength},
        {"digits beyond any range", RandomDigits(Megabyte, 1), true, {}},
        {"145 kHz then zeros", u"0,145"_s + QString(Megabyte, u'0'), false, u"517,241379310345"_s},
        // 0,7... MHz, where any of the million digits could move the rounding.
        {"a megabyte of fraction", u"0,"_s + RandomDigits(Megabyte, 2), false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Paste(edit1(), c.text);
        ASSERT_EQ(edit1()->text().size(), c.text.size()) << "the field must hold all of the paste";
        ASSERT_EQ(edit1()->text(), c.text);
        const std::optional<QString> exact = Exact(c.text);
        ASSERT_EQ(exact.has_value(), !c.fails);
        if (!c.length.isEmpty()) {
            ASSERT_EQ(*exact, c.length);
        }
        ClickAndCheck(exact);
    }
}

TEST_F(HostileInputTest, StrangeCharactersInEitherField)
{
    const QString mhz = qt_testing::Q(form_facts::Units().DesignedItem());
    const std::optional<QString> fails;
    const QString nul(QChar(u'\0'));
    struct TCase {
        QString frequency;
        QString unit;
        std::optional<QString> length;
    } const cases[] = {
        // Spaces are the one padding the grammar allows.
        {u" "_s + Example + u" "_s, mhz, ExampleLength},
        {u"145"_s, u"кГц"_s, u"517,241379310345"_s},
        {u"145\t"_s, mhz, fails},
        {u"\t145"_s, mhz, fails},
        {u"14"_s + nul + u"5"_s, mhz, fails},
        {u"145"_s + nul, mhz, fails},
        {u"145\r\n"_s, mhz, fails},
        {u"\x01"
         "145"_s,
         mhz, fails},
        {u"\u200F145"_s, mhz, fails},  // right-to-left mark
        {u"145\u200F"_s, mhz, fails},
        {u"\u202E541"_s, mhz, fails},           // right-to-left override
        {u"1\u00A045"_s, mhz, fails},           // no-break space, in Windows-1251 as 0xA0
        {u"145\u20AC"_s, mhz, fails},           // euro sign, 0x88 there
        {u"145\U0001F600"_s, mhz, fails},       // emoji: a surrogate pair
        {u"145\U000E0041"_s, mhz, fails},       // a tag character, invisible
        {u"\uFF11\uFF14\uFF15"_s, mhz, fails},  // fullwidth digits: outside Windows-1251
        {u"\u0661\u0664\u0665"_s, mhz, fails},  // Arabic-Indic digits
        {u"145"_s, u""_s, fails},
        {u"145"_s, mhz + u"\u200F"_s, fails},
        {u"145"_s, u"\u200F"_s + mhz, fails},
        {u"145"_s, mhz + u"\t"_s, fails},
        {u"145"_s, mhz + nul, fails},
        {u"145"_s, mhz + u"\U0001F600"_s, fails},
        {u"145"_s, mhz + u"\U000E0041"_s, fails},
        {u"145"_s, u"M\u0413\u0446"_s, fails},  // Latin M
        {u"145"_s, QString(10000, u'М'), fails},
        {u"145"_s, mhz + QString(10000, u' '), fails},
        {u"145"_s, QString(10000, QChar(0x10FF)), fails},  // Georgian: all become '?'
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.frequency.left(30) + u" / "_s + c.unit.left(30)).toStdString());
        Paste(edit1(), c.frequency);
        Paste(combo()->lineEdit(), c.unit);
        ASSERT_EQ(edit1()->text(), c.frequency);
        ASSERT_EQ(combo()->currentText(), c.unit);
        ClickAndCheck(c.length);
    }
}

TEST_F(HostileInputTest, EmptyFrequencyWithAHugeUnitDoesNothing)
{
    Paste(edit2(), u"kept"_s);
    Paste(combo()->lineEdit(), QString(10000, u'\u200F'));
    Paste(edit1(), u""_s);
    const TWindowState before = State();
    const TClick click = Click();
    EXPECT_EQ(click.boxes, 0);
    EXPECT_EQ(State(), before);
}

TEST_F(HostileInputTest, MegabyteInTheLengthFieldStaysOnFailureAndIsReplacedOnSuccess)
{
    const QString huge = RandomDigits(Megabyte, 3);
    Paste(edit2(), huge);
    ASSERT_EQ(edit2()->text(), huge);
    Paste(edit1(), u"abc"_s);
    ClickAndCheck(std::nullopt);
    EXPECT_EQ(edit2()->text(), huge);
    Paste(edit1(), Example);
    ClickAndCheck(ExampleLength);
    EXPECT_EQ(edit2()->text(), ExampleLength);
}

}  // namespace
