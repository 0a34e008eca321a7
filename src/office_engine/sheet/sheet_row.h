#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quorvine::office_engine {

//! One non-empty cell of a sheet: its text as stored (not trimmed), and
//! whether it was stored as a number.
struct SheetCell
{
    bool numeric = false;
    QString text;

    friend bool operator==(const SheetCell &, const SheetCell &) = default;
};

//! One record of a sheet: cells by column, an empty cell as none, and the
//! 1-based line or row number on which it begins.
struct SheetRow
{
    QList<std::optional<SheetCell>> cells;
    qint64 number = 0;

    friend bool operator==(const SheetRow &, const SheetRow &) = default;
};

} // namespace quorvine::office_engine
