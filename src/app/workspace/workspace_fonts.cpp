/*
 * Builds fonts from an ordered family list and matches the requested weight to the styles the font
 * database reports. workspaceFont() passes the same list to the font and to installedWeight(), so
 * both prefer the families in the same order.
 */
#include "app/workspace/workspace_fonts.h"

#include <QFontDatabase>

#include <cstdlib>

namespace quorvine::app {

int installedWeight(const QStringList &families, int weight)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : families) {
        if (!installed.contains(family))
            continue;
        int best = -1;
        for (const QString &style : QFontDatabase::styles(family)) {
            const int candidate = QFontDatabase::weight(family, style);
            if (candidate <= 0)
                continue;
            // Asked for 900 with 400 and 700 installed, the distances are 500 and 200, so 700
            // wins. Asked for 600 with 500 and 700, both are 100 away and 700 wins the tie.
            const int distance = std::abs(candidate - weight);
            const int bestDistance = best < 0 ? 0 : std::abs(best - weight);
            // On a tie the heavier one: a bold request stays bold.
            if (best < 0 || distance < bestDistance || (distance == bestDistance && candidate > best))
                best = candidate;
        }
        // An installed family without a positive weight leaves best at -1, and the next family is
        // tried.
        if (best > 0)
            return best;
    }
    return weight;
}

QFont workspaceFont(const QString &family, int pixelSize, int weight, qreal letterSpacing)
{
    QStringList families;
    if (!family.isEmpty())
        families << family;
    families << cjkFallbackFamily;
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(installedWeight(families, weight)));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

} // namespace quorvine::app
