#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace quorvine::foundation {

//! Heights of the rows of an auto-height table: the measured height of each
//! row that has been built, an estimate for every other one. A row's top is
//! the sum of the measured heights above it plus the estimate for each
//! unmeasured row above it; both sums live in Fenwick trees, so measuring a
//! row, changing the estimate or finding the row at a place costs a few
//! steps per thousand rows instead of a pass over all of them.
class TableRowHeights
{
public:
    //! `count` unmeasured rows of `estimate` each.
    void reset(int count, qreal estimate);

    int count() const { return _count; }
    qreal estimate() const { return _estimate; }
    //! What every unmeasured row counts for from now on (at least 1).
    void setEstimate(qreal estimate);

    bool isMeasured(int row) const;
    int measuredCount() const { return _measuredCount; }
    //! Mean height of the measured rows, or none before any is measured.
    std::optional<qreal> measuredMean() const;
    //! The row's measured height, else the estimate.
    qreal height(int row) const;
    //! Records `row` as `height` high; answers whether its top-to-bottom
    //! extent changed (a row measured at exactly the estimate did not).
    bool setMeasured(int row, int height);

    //! The top of `row`, for 0 ≤ row ≤ count (the top of `count` is `total()`).
    qreal top(int row) const;
    qreal total() const { return top(_count); }
    //! The row whose extent holds `y`; none outside [0, total()).
    std::optional<int> rowAt(qreal y) const;

private:
    void add(int row, qreal height, int measured);
    //! Sum of measured heights and number of measured rows above `row`.
    std::pair<qreal, int> prefix(int row) const;

    int _count = 0;
    qreal _estimate = 1;
    int _measuredCount = 0;
    qreal _measuredSum = 0;
    std::vector<int> _heights; //!< measured height, or -1
    std::vector<qreal> _heightTree;
    std::vector<int> _countTree;
};

} // namespace quorvine::foundation
