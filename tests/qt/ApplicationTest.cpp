#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStringList>
#include <gtest/gtest.h>

#include "tests/harness/UserLocale.h"
#include "tests/program/Form1Window.h"
#include "vcl/forms/Forms.h"
#include "vcl/qt/QtNative.h"

using namespace Qt::StringLiterals;

namespace {

using ToolkitTexts = qt_testing::TForm1Fixture;

// The entries of a field's context menu, as a user reads them: no
// separators, no shortcuts.
QStringList ContextMenuEntries(QLineEdit* field)
{
    const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            entries << action->text().section(u'\t', 0, 0);
    }
    return entries;
}

// Qt's own texts follow the user's language, as the system's do: under
// ru_RU the entries are those of Debian's Russian Qt translation.
TEST_F(ToolkitTexts, ContextMenuOfEdit1IsInTheUsersLanguage)
{
    const QStringList english = {u"&Undo"_s,  u"&Redo"_s,  u"Cu&t"_s,      u"&Copy"_s,
                                 u"&Paste"_s, u"Delete"_s, u"Select All"_s};
    const QStringList russian = {u"&Отменить действие"_s, u"&Повторить действие"_s, u"&Вырезать"_s,
                                 u"&Копировать"_s,        u"В&ставить"_s,           u"Удалить"_s,
                                 u"Выделить всё"_s};
    EXPECT_EQ(ContextMenuEntries(edit1()), RussianLocaleRequested() ? russian : english);
}

// The program's own texts are the same in every locale.
TEST_F(ToolkitTexts, ProgramTextsStayAsWritten)
{
    EXPECT_EQ(button()->text(), u"Расчитать"_s);
    EXPECT_EQ(combo()->itemText(1), u"МГц"_s);
}

// The layer knows the program by its running file, as Qt reads it too: for
// this suite its own name, for the program the name of its desktop entry.
TEST(ProgramName, ComesFromTheRunningFile)
{
    const QString file = QCoreApplication::applicationFilePath();
    EXPECT_EQ(vcl::qt::ToQString(Application->ExeName()), file);
    EXPECT_EQ(vcl::qt::ToQString(vcl::ProgramName()), QFileInfo(file).completeBaseName());
    EXPECT_EQ(QGuiApplication::desktopFileName(), QFileInfo(file).completeBaseName());
}

}  // namespace
