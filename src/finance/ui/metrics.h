#pragma once

#include "finance/data/finance_overview.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace quorvine::finance {

//! The three headline figures of the overview page, side by side: total
//! income, total expense and cash flow of the period.
class Metrics : public QWidget
{
    Q_OBJECT

public:
    enum class Figure
    {
        cashIn,
        cashOut,
        cashflow,
    };

    //! The font family of the figures, with the kit's font after it.
    static inline const QString figureFamily = QStringLiteral("DIN Alternate");

    explicit Metrics(QWidget *parent = nullptr);

    //! Absent before the first load and after a failed one.
    void setTotals(std::optional<FinanceOverview> totals);
    void setLoading(bool loading);

    //! "…" while loading, "—" without totals, else the yuan text without
    //! currency sign or grouping ("-0.50").
    static QString figureText(const std::optional<FinanceOverview> &totals, bool loading, Figure figure);
    //! The key of a card: "finance-metric-" and its id.
    static QString keyOf(Figure figure);
    QLabel *figureLabel(Figure figure) const;

private:
    void sync();

    std::optional<FinanceOverview> _totals;
    bool _loading = false;
    QList<QLabel *> _figures;
};

} // namespace quorvine::finance
