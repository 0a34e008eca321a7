#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <limits>
#include <optional>

namespace quorvine::foundation {

//! Sizing of one column of a `ManagementTable`.
struct TableColumn
{
    //! Share of the spare width; 0 (or a negative or NaN value) makes the column fixed.
    qreal flex = 1;
    //! Smallest width; the exact width of a fixed column. Wins over a smaller `maxWidth`.
    qreal minWidth = 0;
    //! Largest width of a flexible column; ignored for a fixed column.
    qreal maxWidth = std::numeric_limits<qreal>::infinity();
    //! The text a cell of the column shows, read only to measure the column.
    std::function<std::optional<QString>(int row)> text;

    //! The flex as used: negative and NaN values count as 0.
    qreal effectiveFlex() const;
    bool isFixed() const { return effectiveFlex() <= 0; }

    static TableColumn fixed(qreal width);
    static TableColumn flexible(qreal minWidth, qreal maxWidth = std::numeric_limits<qreal>::infinity(),
                                std::function<std::optional<QString>(int row)> text = {}, qreal flex = 1);
};

//! Fits `columns` into `available`: each flexible column starts at its
//! measured width clamped to its limits, a fixed one at its `minWidth`. When
//! there is spare room it goes to the flexible columns in proportion to
//! width × flex, capped at their maxima; what no column can take is spread over
//! all columns by width, and the last column takes the rounding so that the
//! widths add up to `available`. Without spare room the clamped widths are
//! returned unchanged (the table then scrolls). A missing measurement counts 0.
QList<qreal> resolveTableColumnWidths(const QList<TableColumn> &columns, const QList<qreal> &measured,
                                      qreal available);

} // namespace quorvine::foundation
