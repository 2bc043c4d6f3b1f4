// The window's texts as an assistive tool reads them through Qt's
// accessibility interfaces, below AT-SPI: attribute runs, selection, caret.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAccessibleInterface>
#include <gtest/gtest.h>

#include "tests/program/Form1Window.h"

using namespace Qt::StringLiterals;

namespace {

using AccessibleText = qt_testing::TForm1Fixture;

// The runs a screen reader walks: from offset 0, each next one from the end
// of the last (Orca joins them into one range and speaks that).
std::vector<std::pair<int, int>> Runs(QAccessibleTextInterface* text)
{
    std::vector<std::pair<int, int>> runs;
    int offset = 0;
    while (offset < text->characterCount()) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        runs.emplace_back(start, end);
        offset = std::max(end, offset + 1);
    }
    return runs;
}

class AccessibleField : public AccessibleText, public ::testing::WithParamInterface<const char*> {
protected:
    QLineEdit* Field() const
    {
        const std::string name = GetParam();
        if (name == "Edit1")
            return edit1();
        if (name == "Edit2")
            return edit2();
        return combo()->lineEdit();
    }
    QAccessibleTextInterface* Text() const
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Field());
        return accessible != nullptr ? accessible->textInterface() : nullptr;
    }
};

TEST_P(AccessibleField, WholeTextIsOneAttributeRun)
{
    // Texts of one, several and many characters, Cyrillic among them.
    for (const QString& shown : {u"7"_s, u"145"_s, u"0,517241379310345"_s, u"кГц"_s}) {
        SCOPED_TRACE(shown.toStdString());
        Field()->setText(shown);
        QAccessibleTextInterface* text = Text();
        ASSERT_NE(text, nullptr);
        const int n = static_cast<int>(shown.size());
        EXPECT_EQ(Runs(text), (std::vector<std::pair<int, int>>{{0, n}}));
        EXPECT_EQ(text->text(0, n), shown);
        // From any offset inside, the run is the whole text.
        for (int offset = 0; offset < n; ++offset) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, n)) << "at " << offset;
        }
    }
}

TEST_P(AccessibleField, SelectionIsReportedAsItIs)
{
    Field()->setText(u"0,517241379310345"_s);
    QAccessibleTextInterface* text = Text();
    ASSERT_NE(text, nullptr);
    struct {
        int start, length;  // as the field selects, backwards when negative
        int from, to;       // as it is reported
    } const rows[] = {{0, 17, 0, 17}, {2, 3, 2, 5}, {16, 1, 16, 17}, {17, -17, 0, 17}, {5, -2, 3, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << "+" << row.length);
        Field()->setSelection(row.start, row.length);
        ASSERT_EQ(text->selectionCount(), 1);
        int from = -1;
        int to = -1;
        text->selection(0, &from, &to);
        EXPECT_EQ(std::make_pair(from, to), std::make_pair(row.from, row.to));
        EXPECT_EQ(text->text(from, to), Field()->selectedText());
    }
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setSelection(0, 1, 4);
    EXPECT_EQ(Field()->selectedText(), u",51"_s);
}

TEST_P(AccessibleField, CaretAndCharactersFollowTheField)
{
    Field()->setText(u"145"_s);
    QAccessibleTextInterface* text = Text();
    ASSERT_NE(text, nullptr);
    text->setCursorPosition(1);
    EXPECT_EQ(Field()->cursorPosition(), 1);
    int start = -1;
    int end = -1;
    // -2 stands for the caret.
    EXPECT_EQ(text->textAtOffset(-2, QAccessible::CharBoundary, &start, &end), u"4"_s);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 2));
    // Each character's box lies after the one before, inside the field, and
    // the point at its middle is its offset.
    int right = Field()->mapToGlobal(QPoint(0, 0)).x();
    for (int offset = 0; offset < 3; ++offset) {
        SCOPED_TRACE(offset);
        const QRect box = text->characterRect(offset);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_GE(box.left(), right);
        EXPECT_TRUE(QRect(Field()->mapToGlobal(QPoint(0, 0)), Field()->size()).contains(box));
        EXPECT_EQ(text->offsetAtPoint(QPoint(box.left() + box.width() / 4, box.center().y())), offset);
        right = box.right();
    }
    EXPECT_TRUE(text->characterRect(3).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fields, AccessibleField, ::testing::Values("Edit1", "Edit2", "ComboBox1"),
                         [](const auto& info) { return std::string(info.param); });

// Orca reads the title of a frame only; a plain widget would be a filler.
TEST_F(AccessibleText, FormIsAWindow)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(vcl::qt::WidgetOf(form.get()));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
}

}  // namespace
