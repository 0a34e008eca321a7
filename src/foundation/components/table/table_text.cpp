#include "foundation/components/table/table_text.h"

#include "foundation/ui/theme.h"
#include "foundation/ui/ui_metrics.h"

#include <QHash>

#include <memory>

namespace quorvine::foundation {

QFont tableTextFont(const Theme &theme)
{
    QFont font;
    font.setFamilies(consoleFontFamilies(theme.fontFamily));
    font.setPixelSize(qMax(1, qRound(12 * UiMetrics::scale())));
    return font;
}

const QFontMetricsF &tableFontMetrics(const QFont &font)
{
    // Only the UI thread measures; a handful of fonts are ever used.
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = font.key();
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return **found;
    auto metrics = std::make_shared<QFontMetricsF>(font);
    cache.insert(key, metrics);
    return *metrics;
}

qreal tableTextWidth(const QFont &font, const QString &text)
{
    // Every build measures the same texts again and shaping is the expensive
    // part; a width depends only on the font and the text, so a bounded
    // number of them are kept (UI thread only).
    static QHash<QString, QHash<QString, qreal>> byFont;
    static qsizetype kept = 0;
    constexpr qsizetype limit = 50'000;
    if (kept >= limit) {
        byFont.clear();
        kept = 0;
    }
    QHash<QString, qreal> &widths = byFont[font.key()];
    auto found = widths.constFind(text);
    if (found != widths.constEnd())
        return *found;
    const qreal width = tableFontMetrics(font).horizontalAdvance(text);
    widths.insert(text, width);
    ++kept;
    return width;
}

} // namespace quorvine::foundation
