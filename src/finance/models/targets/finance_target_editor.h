#pragma once

#include "finance/data/finance_daily_target.h"
#include "foundation/change_notifier.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvine::finance {

class RemoteFinanceTargets;

//! The daily income and expense targets of one year as loaded and as edited,
//! shown as the cells of one kind: the twelve months (a month amount split
//! over its days to the fen) or the days of one month. Saves only the days
//! that differ from what was loaded.
//!
//! After a failed load nothing of the year is known, so a month amount would
//! clear targets of the other kind the operator never saw: the cells stay
//! read-only and saving is refused until a load of the year succeeds.
class FinanceTargetEditor : public foundation::ChangeNotifier
{
    Q_OBJECT

public:
    static constexpr int incomeKind = 0;
    static constexpr int expenseKind = 1;

    //! One input of the grid: the month number or the date text, and "3月" or "15日".
    struct Cell
    {
        QString key;
        QString label;

        friend bool operator==(const Cell &, const Cell &) = default;
    };

    //! `targets` must outlive every call; `today` is the business date.
    FinanceTargetEditor(RemoteFinanceTargets &targets, bool canWrite, QDate today, QObject *parent = nullptr);

    static int daysIn(int year, int month);
    //! YYYY-MM-DD.
    static QString date(int year, int month, int day);

    bool canWrite() const { return _canWrite; }
    int year() const { return _year; }
    //! None: the whole year.
    std::optional<int> month() const { return _month; }
    int kind() const { return _kind; }
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    bool busy() const { return _loading || _saving; }
    //! The last load or save failure's message.
    const std::optional<QString> &error() const { return _error; }
    //! The latest load of the year failed; nothing may be edited or saved.
    bool loadFailed() const { return _loadFailed; }
    //! Cells accept text: writable, not busy, the year loaded.
    bool editable() const { return _canWrite && !busy() && !_loadFailed; }
    const QSet<QString> &invalidKeys() const { return _invalid; }
    //! Raised whenever the fields must be refilled from cellText.
    int cellsRevision() const { return _cellsRevision; }
    //! A save succeeded since the editor was made.
    bool savedAny() const { return _savedAny; }

    //! Today's year - 2 to + 2, ascending.
    QList<int> yearOptions() const;
    QList<Cell> cells() const;
    //! The kind's amount of the day, or the sum of the month's days, as yuan
    //! text; empty without any amount.
    QString cellText(const QString &key) const;
    //! The edited target of `date`, if any.
    std::optional<FinanceDailyTarget> editedDay(const QString &date) const;
    //! Something differs from what was loaded, in either kind.
    bool dirty() const;

    //! Applies a typed cell text: empty clears, an amount sets, anything else
    //! marks the cell invalid and changes nothing.
    void edit(const QString &key, const QString &text);
    void changeKind(int kind);
    void changeMonth(std::optional<int> month);
    //! Loads `year` when it differs, keeping month and kind.
    QCoro::Task<> changeYear(int year);
    //! Only the newest load commits.
    QCoro::Task<> load();
    //! True when the changed days were saved; false without a change, with
    //! invalid cells, without write, while saving or after a failed load.
    QCoro::Task<bool> save();

private:
    void setDay(const QString &date, std::optional<FinanceMoney> amount);
    void resetCells();
    void notify();
    static bool sameTargets(const std::optional<FinanceDailyTarget> &a, const std::optional<FinanceDailyTarget> &b);

    RemoteFinanceTargets &_targets;
    const bool _canWrite;
    const QDate _today;
    int _year;
    std::optional<int> _month;
    int _kind = incomeKind;
    bool _loading = true;
    bool _saving = false;
    bool _loadFailed = false;
    bool _savedAny = false;
    std::optional<QString> _error;
    QSet<QString> _invalid;
    int _cellsRevision = 0;
    QMap<QString, FinanceDailyTarget> _loaded;
    QMap<QString, FinanceDailyTarget> _edited;
    int _loadGeneration = 0;
};

} // namespace quorvine::finance
