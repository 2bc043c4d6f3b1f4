#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStringList>
#include <gtest/gtest.h>

#include "tests/UserLocale.h"
#include "tests/WindowTesting.h"
#include "vcl/forms/Forms.h"
#include "vcl/qt/QtNative.h"

namespace {

using ToolkitTexts = testing_window::TForm1Fixture;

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
    const QStringList english = {u"&Undo"_qs,  u"&Redo"_qs,  u"Cu&t"_qs,      u"&Copy"_qs,
                                 u"&Paste"_qs, u"Delete"_qs, u"Select All"_qs};
    const QStringList russian = {u"&Отменить действие"_qs, u"&Повторить действие"_qs, u"&Вырезать"_qs,
                                 u"&Копировать"_qs,        u"В&ставить"_qs,           u"Удалить"_qs,
                                 u"Выделить всё"_qs};
    EXPECT_EQ(ContextMenuEntries(edit1()), RussianLocaleRequested() ? russian : english);
}

// The program's own texts are the same in every locale.
TEST_F(ToolkitTexts, ProgramTextsStayAsWritten)
{
    EXPECT_EQ(button()->text(), u"Расчитать"_qs);
    EXPECT_EQ(combo()->itemText(1), u"МГц"_qs);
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
