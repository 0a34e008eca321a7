#pragma once

#include <QString>

namespace quorvine::office_engine {

//! One non-empty cell of a sheet: its text as stored (not trimmed), and
//! whether it was stored as a number.
struct SheetCell
{
    bool numeric = false;
    QString text;

    friend bool operator==(const SheetCell &, const SheetCell &) = default;
};

} // namespace quorvine::office_engine
