/*
 * Loads Qt's base catalogue for Chinese (China) from the Qt installation's translations folder and
 * registers it with the application.
 */
#include "app/files/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvine::app {

bool installQtTranslations(QCoreApplication &application)
{
    // Registration does not take ownership, so the application is the parent and keeps the
    // translator alive.
    auto *translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace quorvine::app
