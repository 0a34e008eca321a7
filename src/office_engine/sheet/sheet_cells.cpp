#include "office_engine/sheet/sheet_cells.h"

#include <algorithm>

namespace quorvine::office_engine {

namespace {

auto lowerBound(const QList<std::pair<qsizetype, SheetCell>> &cells, qsizetype column)
{
    return std::lower_bound(cells.cbegin(), cells.cend(), column,
                            [](const std::pair<qsizetype, SheetCell> &entry, qsizetype wanted) { return entry.first < wanted; });
}

} // namespace

const SheetCell *SheetCells::find(qsizetype column) const
{
    const auto found = lowerBound(_cells, column);
    return found != _cells.cend() && found->first == column ? &found->second : nullptr;
}

std::optional<SheetCell> SheetCells::at(qsizetype column) const
{
    const SheetCell *cell = find(column);
    return cell ? std::optional<SheetCell>(*cell) : std::nullopt;
}

void SheetCells::set(qsizetype column, SheetCell cell)
{
    // Cells nearly always arrive in column order.
    if (_cells.isEmpty() || _cells.last().first < column) {
        _cells.append({column, std::move(cell)});
        return;
    }
    const auto found = lowerBound(_cells, column);
    const qsizetype index = found - _cells.cbegin();
    if (found->first == column)
        _cells[index].second = std::move(cell);
    else
        _cells.insert(index, {column, std::move(cell)});
}

QList<std::optional<SheetCell>> SheetCells::toList() const
{
    QList<std::optional<SheetCell>> list(size());
    for (const auto &[column, cell] : _cells)
        list[column] = cell;
    return list;
}

} // namespace quorvine::office_engine
