/*
 * Lets QTextLayout choose the line breaks and QFontMetrics cut the last permitted line, so the
 * caller gets plain strings to draw one per row.
 */
#include "foundation/ui/elided_lines.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

namespace quorvine::foundation {

QStringList elidedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    if (maxLines <= 1 || width <= 0)
        return {metrics.elidedText(text, Qt::ElideRight, std::max(0, width))};
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 3, the third line takes all the text from its start, not just its wrapped
        // part, so an ellipsis appears when that remainder is wider than `width`.
        if (lines.size() == maxLines - 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

} // namespace quorvine::foundation
