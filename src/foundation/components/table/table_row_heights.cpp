/*
 * Answers where rows lie while only some of their heights are known. Two Fenwick trees hold sums
 * of measured heights and counts of measured rows; the estimate stays out of them, so changing it
 * touches no tree. Recording a height has to update the array, both trees and the running totals
 * together, since positions come from the trees and single heights from the array.
 */
#include "foundation/components/table/table_row_heights.h"

#include <algorithm>
#include <bit>

namespace quorvine::foundation {

void TableRowHeights::reset(int count, qreal estimate)
{
    _count = std::max(count, 0);
    _estimate = std::max<qreal>(estimate, 1);
    _measuredCount = 0;
    _measuredSum = 0;
    // -1 marks an unmeasured row, because 0 is a valid measured height.
    _heights.assign(std::size_t(_count), -1);
    // The trees count from 1, hence the extra slot.
    _heightTree.assign(std::size_t(_count) + 1, 0);
    _countTree.assign(std::size_t(_count) + 1, 0);
}

void TableRowHeights::setEstimate(qreal estimate)
{
    _estimate = std::max<qreal>(estimate, 1);
}

bool TableRowHeights::isMeasured(int row) const
{
    return row >= 0 && row < _count && _heights[std::size_t(row)] >= 0;
}

std::optional<qreal> TableRowHeights::measuredMean() const
{
    if (_measuredCount == 0)
        return std::nullopt;
    return _measuredSum / _measuredCount;
}

qreal TableRowHeights::height(int row) const
{
    if (row < 0 || row >= _count)
        return 0;
    const int measured = _heights[std::size_t(row)];
    return measured >= 0 ? qreal(measured) : _estimate;
}

bool TableRowHeights::setMeasured(int row, int height)
{
    if (row < 0 || row >= _count)
        return false;
    height = std::max(height, 0);
    int &stored = _heights[std::size_t(row)];
    if (stored == height)
        return false;
    // Taken before the update to decide the answer: with an estimate of 50, a first measurement of
    // 50 is recorded but returns false.
    const qreal before = stored >= 0 ? qreal(stored) : _estimate;
    if (stored >= 0) {
        // The trees already hold the old height, so only the difference goes in: 40 remeasured as
        // 55 adds 15 and no new count.
        add(row, qreal(height - stored), 0);
        _measuredSum += height - stored;
    } else {
        add(row, qreal(height), 1);
        _measuredSum += height;
        ++_measuredCount;
    }
    stored = height;
    return before != qreal(height);
}

void TableRowHeights::add(int row, qreal height, int measured)
{
    // The masked term is the lowest set bit of i. With 8 rows, row 4 updates slots 5, 6 and 8, the
    // ones whose ranges include it.
    for (std::size_t i = std::size_t(row) + 1; i < _heightTree.size(); i += i & (~i + 1)) {
        _heightTree[i] += height;
        _countTree[i] += measured;
    }
}

std::pair<qreal, int> TableRowHeights::prefix(int row) const
{
    qreal sum = 0;
    int measured = 0;
    // Dropping the lowest set bit walks back over disjoint ranges: for row 6, slot 6 covers rows 4
    // and 5, and slot 4 covers rows 0 to 3.
    for (std::size_t i = std::size_t(std::clamp(row, 0, _count)); i > 0; i -= i & (~i + 1)) {
        sum += _heightTree[i];
        measured += _countTree[i];
    }
    return {sum, measured};
}

qreal TableRowHeights::top(int row) const
{
    row = std::clamp(row, 0, _count);
    const auto [sum, measured] = prefix(row);
    // With an estimate of 50 and rows 0 and 2 measured at 30 and 70, the top of row 3 is 100 + 1 ×
    // 50 = 150.
    return sum + qreal(row - measured) * _estimate;
}

std::optional<int> TableRowHeights::rowAt(qreal y) const
{
    if (_count == 0 || y < 0 || y >= total())
        return std::nullopt;
    // Descends the trees for the most rows whose combined height stays at
    // or below `y`: the row after them is the one that holds it.
    std::size_t rows = 0;
    qreal sum = 0;
    int measured = 0;
    // Five unmeasured rows of 50 and y = 120: step 4 reaches 200 and is refused, step 2 reaches
    // 100 and is taken, step 1 reaches 150 and is refused, so the answer is row 2.
    for (std::size_t step = std::bit_floor(std::size_t(_count)); step > 0; step >>= 1) {
        const std::size_t next = rows + step;
        if (next > std::size_t(_count))
            continue;
        const qreal nextSum = sum + _heightTree[next];
        const int nextMeasured = measured + _countTree[next];
        if (nextSum + qreal(int(next) - nextMeasured) * _estimate <= y) {
            rows = next;
            sum = nextSum;
            measured = nextMeasured;
        }
    }
    return int(std::min(rows, std::size_t(_count) - 1));
}

} // namespace quorvine::foundation
