#include "foundation/ui/theme_manager.h"

#include "foundation/ui/app_palette.h"

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QStyleFactory>

namespace quorvine::foundation {

ThemeManager &ThemeManager::instance()
{
    // Lives as a child of the application so it ends with it; a later
    // application (tests create one per process) gets a fresh one.
    static QPointer<ThemeManager> current;
    if (!current)
        current = new ThemeManager(QCoreApplication::instance());
    return *current;
}

ThemeManager::ThemeManager(QObject *parent)
    : QObject(parent)
{
}

const Theme &ThemeManager::theme() const
{
    return AppPalette::shared(_dark);
}

void ThemeManager::setDark(bool dark)
{
    if (_dark == dark)
        return;
    _dark = dark;
    if (_installed)
        applyToApplication();
    emit themeChanged();
}

void ThemeManager::install(QApplication &application)
{
    loadEmbeddedFonts();
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    _installed = true;
    applyToApplication();
}

void ThemeManager::applyToApplication()
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    const Theme &current = theme();
    QApplication::setPalette(current.palette());
    QApplication::setFont(current.font());
    application->setStyleSheet(current.styleSheet());
}

void ThemeManager::loadEmbeddedFonts()
{
    // The icon font is read on its first glyph (MaterialIcons::family), not
    // here: the login screen draws none.
    // Text that names only the design's families still finds the CJK family.
    for (const QString &family : {QStringLiteral("PingFang SC"), QStringLiteral("DianziChuyuan"),
                                  QStringLiteral("FZLanTingHei")})
        QFont::insertSubstitution(family, QStringLiteral("Noto Sans CJK SC"));
}

} // namespace quorvine::foundation
