#pragma once

#include "office_engine/sheet/sheet_row.h"

#include <QList>

#include <optional>
#include <utility>

namespace quorvine::office_engine {

//! The cells of one spreadsheet row by 0-based column, holding only the
//! present ones in column order, so a row with one cell far to the right
//! costs one cell.
class SheetCells
{
public:
    //! One past the column of the last present cell (0 for no cells).
    qsizetype size() const { return _cells.isEmpty() ? 0 : _cells.last().first + 1; }
    bool isEmpty() const { return _cells.isEmpty(); }
    //! The cell in that column, or none.
    const SheetCell *find(qsizetype column) const;
    std::optional<SheetCell> at(qsizetype column) const;
    void reserve(qsizetype cells) { _cells.reserve(cells); }
    //! Puts the cell in its column, replacing one there.
    void set(qsizetype column, SheetCell cell);
    //! The present cells with their columns, in column order.
    const QList<std::pair<qsizetype, SheetCell>> &entries() const { return _cells; }
    //! Every column up to the last present cell, an empty one as none.
    QList<std::optional<SheetCell>> toList() const;

    friend bool operator==(const SheetCells &, const SheetCells &) = default;

private:
    QList<std::pair<qsizetype, SheetCell>> _cells;
};

//! One non-empty row of a spreadsheet and its 1-based sheet row number.
struct SpreadsheetRow
{
    SheetCells cells;
    qint64 number = 0;

    friend bool operator==(const SpreadsheetRow &, const SpreadsheetRow &) = default;
};

} // namespace quorvine::office_engine
