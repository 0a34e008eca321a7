/*
 * Turns column limits and measured widths into final widths. Each column first gets a starting
 * width; if these leave room, repeated passes hand the spare to the flexible columns by weight
 * until it is used up or no column can grow. A leftover is then spread without regard to limits,
 * and the last column absorbs the remaining difference. NaN limits and measurements are replaced
 * before use, since comparisons with NaN are false and would upset the clamping.
 */
#include "foundation/components/table/table_column.h"

#include <cmath>

namespace quorvine::foundation {

namespace {

constexpr qreal epsilon = 1e-9;

qreal finiteOr(qreal value, qreal fallback)
{
    return std::isnan(value) ? fallback : value;
}

// std::clamp is undefined when the bounds cross; here the minimum wins.
qreal clampToLimits(qreal value, qreal low, qreal high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

qreal TableColumn::effectiveFlex() const
{
    return std::isnan(flex) || flex < 0 ? 0 : flex;
}

TableColumn TableColumn::fixed(qreal width)
{
    TableColumn column;
    column.flex = 0;
    column.minWidth = width;
    column.maxWidth = width;
    return column;
}

TableColumn TableColumn::flexible(qreal minWidth, qreal maxWidth, std::function<std::optional<QString>(int)> text,
                                  qreal flex)
{
    TableColumn column;
    column.flex = flex;
    column.minWidth = minWidth;
    column.maxWidth = maxWidth;
    column.text = std::move(text);
    return column;
}

QList<qreal> resolveTableColumnWidths(const QList<TableColumn> &columns, const QList<qreal> &measured,
                                      qreal available)
{
    const qsizetype count = columns.size();
    QList<qreal> widths(count, 0);
    if (count == 0)
        return widths;

    qreal sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const TableColumn &column = columns[i];
        const qreal low = finiteOr(column.minWidth, 0);
        if (column.isFixed()) {
            widths[i] = low;
        } else {
            const qreal high = finiteOr(column.maxWidth, std::numeric_limits<qreal>::infinity());
            const qreal value = i < measured.size() ? finiteOr(measured[i], 0) : 0;
            widths[i] = clampToLimits(value, low, high);
        }
        sum += widths[i];
    }
    available = finiteOr(available, 0);
    if (!(available > sum))
        return widths;

    // Weights come once from the clamped widths.
    QList<qreal> weights(count, 0);
    QList<qsizetype> growable;
    for (qsizetype i = 0; i < count; ++i) {
        if (columns[i].isFixed())
            continue;
        // The weight stays the same in later passes even though the width grows, so the shares do
        // not drift. A column already at its maximum is left out of the growable list, and its
        // weight is then not counted.
        weights[i] = widths[i] * columns[i].effectiveFlex();
        if (widths[i] < finiteOr(columns[i].maxWidth, std::numeric_limits<qreal>::infinity()))
            growable.append(i);
    }

    qreal spare = available - sum;
    // Two columns of width 100 and flex 1, the first capped at 120, in 300 available: the spare
    // 100 offers each 150. The first stops at 120 and returns 30, which the next pass gives to the
    // second, ending at 120 and 180. Each pass either caps a column or leaves no overflow, so the
    // loop ends.
    while (spare > epsilon && !growable.isEmpty()) {
        qreal totalWeight = 0;
        for (qsizetype i : growable)
            totalWeight += weights[i];
        // Growable columns that all have width 0 or flex 0 weigh nothing; going on would divide by
        // zero.
        if (!(totalWeight > 0))
            break;
        qreal overflow = 0;
        // Iterates over a copy because capped columns are removed from the list during the pass.
        const QList<qsizetype> pass = growable;
        for (qsizetype i : pass) {
            const qreal high = finiteOr(columns[i].maxWidth, std::numeric_limits<qreal>::infinity());
            const qreal candidate = widths[i] + weights[i] * spare / totalWeight;
            if (candidate >= high) {
                widths[i] = high;
                growable.removeOne(i);
                overflow += candidate - high;
            } else {
                widths[i] = candidate;
            }
        }
        spare = overflow;
    }

    // This step widens fixed columns and goes past maxima: fixed columns of 100 and 300 in 600
    // available share the spare 200 as 50 and 150, giving 150 and 450.
    if (spare > epsilon) {
        qreal current = 0;
        for (qreal width : widths)
            current += width;
        // All-zero widths have no proportion to spread by; the last column
        // then takes the whole spare below.
        if (current > 0) {
            const QList<qreal> before = widths;
            for (qsizetype i = 0; i < count; ++i)
                widths[i] += spare * before[i] / current;
        }
    }

    qreal total = 0;
    for (qreal width : widths)
        total += width;
    widths[count - 1] += available - total;
    return widths;
}

} // namespace quorvine::foundation
