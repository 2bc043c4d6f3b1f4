#include <QAbstractButton>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>

#include "vcl/forms/Native.h"
#include "vcl/qt/QtNative.h"

namespace {

// QMessageBox keeps an indent before the text even with no icon, and the
// spacing after the empty icon column: the text sits 20 px further from the
// left edge than from the right one. A system MB_OK box has even margins.
void EvenTextMargins(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    for (int i = grid->count() - 1; i >= 0; --i) {
        if (QSpacerItem* indent = grid->itemAt(i)->spacerItem();
            indent != nullptr && indent->sizeHint().height() <= 1) {
            delete grid->takeAt(i);
        }
    }
    grid->setHorizontalSpacing(0);
}

}  // namespace

namespace vcl::native {

void ShowMessageBox(HWND owner, const AnsiString& text, const AnsiString& caption)
{
    QMessageBox box(vcl::qt::FromHandle(owner));
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(vcl::qt::ToQString(caption));
    box.setText(vcl::qt::ToQString(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    // The style may put an icon on standard buttons; a system box has none.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    EvenTextMargins(box);
    // Application-modal, not window-modal: Qt makes a window-modal box a
    // sheet, which Wayland shows with no title bar. With one window the
    // owner is blocked either way; as its child the box opens over it.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// A program started from a terminal or a desktop entry has its standard
// error read there or in the session's journal: the line says it all.
void ShowStartupFailure(const AnsiString& message, const AnsiString& title)
{
    (void)message;
    (void)title;
}

}  // namespace vcl::native
