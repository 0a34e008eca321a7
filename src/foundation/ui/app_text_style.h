#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::foundation {

//! A text style whose unset properties inherit from the surrounding text.
//! Sizes are logical pixels.
struct AppTextStyle
{
    std::optional<QString> family;
    std::optional<QStringList> familyFallback;
    std::optional<qreal> size;
    std::optional<int> weight; //!< CSS weight, 100..900
    std::optional<QColor> color;
    std::optional<qreal> letterSpacing;
    std::optional<qreal> wordSpacing;
    std::optional<qreal> height; //!< line height as a multiple of the size

    //! This style over `inherited`: every property set here replaces the inherited one.
    AppTextStyle mergedOver(const AppTextStyle &inherited) const;
    //! The font of this style, starting from `base` for whatever is unset.
    QFont font(const QFont &base = QFont()) const;

    bool operator==(const AppTextStyle &) const = default;
};

//! The families tried for all console text: the named family first, then a
//! CJK family present on Linux so that Chinese renders everywhere. A named
//! family this system lacks is left out (the CJK family draws the text all the
//! same); so it is from `AppTextStyle::font`.
QStringList consoleFontFamilies(const QString &primary = QStringLiteral("PingFang SC"));

//! Maps a CSS weight (400, 500, 700) onto QFont's weight scale.
QFont::Weight fontWeight(int cssWeight);

} // namespace quorvine::foundation
