#include <QMessageBox>

#include "vcl/Windows.h"
#include "vcl/qt/QtNative.h"

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    (void)uType;  // MB_OK with no icon is the only kind the program shows
    QWidget* owner = vcl::qt::FromHandle(hWnd);
    QMessageBox box(owner);
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(vcl::qt::ToQString(lpCaption != nullptr ? lpCaption : ""));
    box.setText(vcl::qt::ToQString(lpText != nullptr ? lpText : ""));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    // The owner stays disabled until the box goes, like a system message box.
    box.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    return IDOK;
}
