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

namespace {

// The key of a font is a string built field by field; tables ask for the
// same one or two fonts thousands of times a build, so the last font asked
// for is remembered with what belongs to it (UI thread only).
struct FontEntry
{
    std::shared_ptr<QFontMetricsF> metrics;
    QHash<QString, qreal> widths;
};

FontEntry &entryFor(const QFont &font)
{
    static QHash<QString, std::shared_ptr<FontEntry>> entries;
    static QFont last;
    static std::shared_ptr<FontEntry> lastEntry;
    if (lastEntry && font == last)
        return *lastEntry;
    std::shared_ptr<FontEntry> &entry = entries[font.key()];
    if (!entry) {
        entry = std::make_shared<FontEntry>();
        entry->metrics = std::make_shared<QFontMetricsF>(font);
    }
    last = font;
    lastEntry = entry;
    return *entry;
}

} // namespace

const QFontMetricsF &tableFontMetrics(const QFont &font)
{
    return *entryFor(font).metrics;
}

qreal tableTextWidth(const QFont &font, const QString &text)
{
    // Every build measures the same texts again and shaping is the expensive
    // part; a width depends only on the font and the text, so a bounded
    // number of them are kept per font.
    constexpr qsizetype limit = 50'000;
    QHash<QString, qreal> &widths = entryFor(font).widths;
    auto found = widths.constFind(text);
    if (found != widths.constEnd())
        return *found;
    if (widths.size() >= limit)
        widths.clear();
    const qreal width = tableFontMetrics(font).horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

} // namespace quorvine::foundation
