#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "vcl/qt/QtNative.h"

using namespace Qt::StringLiterals;

namespace vcl::qt {

// The toolkit's own texts (a field's context menu, for one) in the user's
// language, as the system's texts are; the program's texts stay as they are.
void LoadToolkitTranslation()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return;
    auto* translator = new QTranslator(qApp);
    if (translator->load(locale, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace vcl::qt
