#include "foundation/ui/app_text_style.h"

namespace quorvine::foundation {

namespace {

const QString cjkFallback = QStringLiteral("Noto Sans CJK SC");

} // namespace

QStringList consoleFontFamilies(const QString &primary)
{
    if (primary.isEmpty() || primary == cjkFallback)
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
        QStringList families{*family};
        if (familyFallback)
            families += *familyFallback;
        else if (*family != cjkFallback)
            families += cjkFallback;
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
