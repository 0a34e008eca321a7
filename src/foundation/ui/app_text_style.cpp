#include "foundation/ui/app_text_style.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

namespace quorvine::foundation {

namespace {

const QString cjkFallback = QStringLiteral("Noto Sans CJK SC");

// Whether the font database holds `family` (by name or by an alias the
// system gives it). A family it lacks is left out of a font's list: Qt would
// find the next family all the same, but only after asking the system for the
// fallbacks of the missing one, which sorts every installed font (a tenth of
// what the start does before its first frame). Asked once per family.
bool installed(const QString &family)
{
    // Without a GUI application there is no font database to ask.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    static QHash<QString, bool> known;
    auto found = known.constFind(family);
    if (found == known.constEnd())
        found = known.insert(family, QFontDatabase::hasFamily(family));
    return *found;
}

} // namespace

QStringList consoleFontFamilies(const QString &primary)
{
    if (primary.isEmpty() || primary == cjkFallback || !installed(primary))
        return {cjkFallback};
    return {primary, cjkFallback};
}

QFont::Weight fontWeight(int cssWeight)
{
    // Qt 6 uses the CSS scale directly.
    return static_cast<QFont::Weight>(qBound(100, cssWeight, 900));
}

AppTextStyle AppTextStyle::mergedOver(const AppTextStyle &inherited) const
{
    AppTextStyle result = inherited;
    if (family)
        result.family = family;
    if (familyFallback)
        result.familyFallback = familyFallback;
    if (size)
        result.size = size;
    if (weight)
        result.weight = weight;
    if (color)
        result.color = color;
    if (letterSpacing)
        result.letterSpacing = letterSpacing;
    if (wordSpacing)
        result.wordSpacing = wordSpacing;
    if (height)
        result.height = height;
    return result;
}

QFont AppTextStyle::font(const QFont &base) const
{
    QFont result(base);
    if (family) {
        QStringList families;
        if (*family == cjkFallback || installed(*family))
            families += *family;
        if (familyFallback)
            families += *familyFallback;
        else if (*family != cjkFallback)
            families += cjkFallback;
        if (families.isEmpty())
            families += *family;
        result.setFamilies(families);
    } else if (familyFallback && !familyFallback->isEmpty()) {
        result.setFamilies(*familyFallback);
    }
    if (size)
        result.setPixelSize(qMax(1, qRound(*size)));
    if (weight)
        result.setWeight(fontWeight(*weight));
    if (letterSpacing)
        result.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    if (wordSpacing)
        result.setWordSpacing(*wordSpacing);
    return result;
}

} // namespace quorvine::foundation
