/*
 * Keeps two maps of one year's daily targets, as loaded and as edited, both keyed by date text.
 * Cells are computed from the edited map, typed text is written back to it day by day, and dirty()
 * and save() compare it with the loaded one. A load replaces both maps; a successful save makes
 * the edited map the new baseline.
 */
#include "finance/models/targets/finance_target_editor.h"

#include "finance/data/finance_targets.h"
#include "finance/data/remote_finance_targets.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"

#include <QPointer>

namespace quorvine::finance {

// _loading starts out true and no load is started here, so editable() and save() refuse until a
// first load() has finished.
FinanceTargetEditor::FinanceTargetEditor(RemoteFinanceTargets &targets, bool canWrite, QDate today, QObject *parent)
    : foundation::ChangeNotifier(parent)
    , _targets(targets)
    , _canWrite(canWrite)
    , _today(today)
    , _year(today.year())
    , _month(today.month())
{
}

int FinanceTargetEditor::daysIn(int year, int month)
{
    // February gives 29 for 2024 and 28 for 2023. A month outside 1 to 12 makes an invalid date
    // with 0 days, so loops over it do nothing.
    return QDate(year, month, 1).daysInMonth();
}

QString FinanceTargetEditor::date(int year, int month, int day)
{
    // Zero padding, as in 2024-03-05, makes the map's text order the calendar order. The same form
    // must be used by the loaded targetDate values, or lookups miss them.
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QList<int> FinanceTargetEditor::yearOptions() const
{
    QList<int> years;
    for (int offset = -2; offset <= 2; ++offset)
        years.append(_today.year() + offset);
    return years;
}

QList<FinanceTargetEditor::Cell> FinanceTargetEditor::cells() const
{
    QList<Cell> cells;
    if (!_month) {
        for (int month = 1; month <= 12; ++month)
            cells.append({QString::number(month), QString::number(month) + QStringLiteral("月")});
        return cells;
    }
    const int days = daysIn(_year, *_month);
    for (int day = 1; day <= days; ++day)
        cells.append({date(_year, *_month, day), QString::number(day) + QStringLiteral("日")});
    return cells;
}

QString FinanceTargetEditor::cellText(const QString &key) const
{
    if (_month) {
        const auto found = _edited.constFind(key);
        if (found == _edited.cend())
            return {};
        const std::optional<FinanceMoney> value = found->value(_kind);
        return value ? value->yuan() : QString();
    }
    // In the year view the key is a month number, so text that is not 1 to 12 yields an empty
    // cell.
    bool read = false;
    const int month = key.toInt(&read);
    if (!read || month < 1 || month > 12)
        return {};
    // Stays empty until a day has an amount, which keeps a month without targets (blank) apart
    // from one whose targets add up to zero.
    std::optional<qint64> sum;
    const int days = daysIn(_year, month);
    for (int day = 1; day <= days; ++day) {
        const auto found = _edited.constFind(date(_year, month, day));
        if (found == _edited.cend())
            continue;
        if (const std::optional<FinanceMoney> value = found->value(_kind))
            // At most 31 amounts within 2^53 each: the sum stays far inside 64 bits.
            sum = sum.value_or(0) + value->fen();
    }
    return sum ? FinanceMoney(*sum).yuan() : QString();
}

std::optional<FinanceDailyTarget> FinanceTargetEditor::editedDay(const QString &date) const
{
    const auto found = _edited.constFind(date);
    if (found == _edited.cend())
        return std::nullopt;
    return *found;
}

bool FinanceTargetEditor::sameTargets(const std::optional<FinanceDailyTarget> &a,
                                      const std::optional<FinanceDailyTarget> &b)
{
    // A missing day and a day with neither amount compare equal, so typing an amount into an unset
    // day and clearing it again is no change.
    const auto amount = [](const std::optional<FinanceDailyTarget> &day, int kind) {
        return day ? day->value(kind) : std::nullopt;
    };
    return amount(a, incomeKind) == amount(b, incomeKind) && amount(a, expenseKind) == amount(b, expenseKind);
}

bool FinanceTargetEditor::dirty() const
{
    // Walking only the edited map is enough, because setDay() never removes a day that was loaded;
    // a cleared one stays as an entry without amounts.
    for (auto entry = _edited.cbegin(); entry != _edited.cend(); ++entry) {
        const auto loaded = _loaded.constFind(entry.key());
        const std::optional<FinanceDailyTarget> before =
            loaded == _loaded.cend() ? std::nullopt : std::optional<FinanceDailyTarget>(*loaded);
        if (!sameTargets(before, *entry))
            return true;
    }
    return false;
}

void FinanceTargetEditor::edit(const QString &key, const QString &text)
{
    if (!editable())
        return;
    const QString trimmed = text.trimmed();
    std::optional<FinanceMoney> amount;
    if (!trimmed.isEmpty()) {
        try {
            amount = FinanceMoney::parseYuan(trimmed);
        } catch (const foundation::FormatFailure &) {
            // The edited map keeps its previous amount, while the marked key makes save() refuse
            // until the cell is corrected or resetCells() runs.
            _invalid.insert(key);
            notify();
            return;
        }
    }
    _invalid.remove(key);
    if (!_month) {
        bool read = false;
        const int month = key.toInt(&read);
        if (read && month >= 1 && month <= 12) {
            const int days = daysIn(_year, month);
            // A month amount overwrites this kind on every day of the month, including days set
            // one by one before. Without an amount the parts stay empty and are not read below;
            // with one, there must be a part for each day.
            const QList<qint64> parts = amount ? splitMonthCents(amount->fen(), days) : QList<qint64>();
            for (int day = 1; day <= days; ++day) {
                setDay(date(_year, month, day),
                       amount ? std::optional<FinanceMoney>(FinanceMoney(parts.at(day - 1))) : std::nullopt);
            }
        }
    } else {
        setDay(key, amount);
    }
    // The fields keep what was typed: no new cells revision.
    notify();
}

void FinanceTargetEditor::setDay(const QString &date, std::optional<FinanceMoney> amount)
{
    const auto found = _edited.constFind(date);
    FinanceDailyTarget base = found == _edited.cend() ? FinanceDailyTarget{date, {}, {}} : *found;
    const FinanceDailyTarget next = base.withValue(_kind, amount);
    // A day that was never loaded can vanish once both amounts are gone. A loaded day must stay as
    // an empty entry, or save() would not see that it was cleared.
    if (!next.targetIncome && !next.targetExpense && !_loaded.contains(date))
        _edited.remove(date);
    else
        _edited.insert(date, next);
}

void FinanceTargetEditor::changeKind(int kind)
{
    // Anything but expenseKind falls back to income. Edits of the other kind stay in the edited
    // map and are saved along with this one.
    _kind = kind == expenseKind ? expenseKind : incomeKind;
    resetCells();
}

void FinanceTargetEditor::changeMonth(std::optional<int> month)
{
    if (month && (*month < 1 || *month > 12))
        return;
    _month = month;
    resetCells();
}

QCoro::Task<> FinanceTargetEditor::changeYear(int year)
{
    // The year is switched before its load ends, so after a failure the same year returns here and
    // a retry has to call load() directly.
    if (year == _year)
        co_return;
    _year = year;
    co_await load();
}

QCoro::Task<> FinanceTargetEditor::load()
{
    const QPointer<FinanceTargetEditor> self(this);
    // Each load takes a new number; one that finds a newer number after its wait leaves without
    // touching the state, and the newer load ends the loading phase.
    const int generation = ++_loadGeneration;
    _loading = true;
    _error.reset();
    notify();
    QString start = date(_year, 1, 1);
    QString end = date(_year, 12, 31);
    std::optional<QList<FinanceDailyTarget>> read;
    QString failure;
    try {
        read = co_await _targets.targets(std::move(start), std::move(end));
    } catch (const std::exception &error) {
        failure = foundation::failureMessage(error);
    }
    if (!self || generation != _loadGeneration)
        co_return;
    _loaded.clear();
    if (read) {
        for (const FinanceDailyTarget &day : std::as_const(*read))
            _loaded.insert(day.targetDate, day);
        _loadFailed = false;
    } else {
        _error = failure;
        _loadFailed = true;
    }
    // Unsaved edits are dropped here, also after a failed load, which leaves both maps empty.
    _edited = _loaded;
    _loading = false;
    resetCells();
}

QCoro::Task<bool> FinanceTargetEditor::save()
{
    if (!_canWrite || !_invalid.isEmpty() || _saving || _loading || _loadFailed)
        co_return false;
    QList<FinanceDailyTarget> changed;
    for (auto entry = _edited.cbegin(); entry != _edited.cend(); ++entry) {
        const auto loaded = _loaded.constFind(entry.key());
        const std::optional<FinanceDailyTarget> before =
            loaded == _loaded.cend() ? std::nullopt : std::optional<FinanceDailyTarget>(*loaded);
        // Sends whole days, cleared ones included, and skips those edited back to their loaded
        // amounts.
        if (!sameTargets(before, *entry))
            changed.append(*entry);
    }
    if (changed.isEmpty())
        co_return false;

    const QPointer<FinanceTargetEditor> self(this);
    _saving = true;
    _error.reset();
    notify();
    bool saved = false;
    QString failure;
    try {
        co_await _targets.saveTargets(std::move(changed));
        saved = true;
    } catch (const std::exception &error) {
        failure = foundation::failureMessage(error);
    }
    // The editor may have been destroyed during the wait; the outcome is still returned, but no
    // member may be touched.
    if (!self)
        co_return saved;
    // On failure the edited map is left alone, so the same changes can be saved again.
    if (saved) {
        _loaded = _edited;
        _savedAny = true;
    } else {
        _error = failure;
    }
    _saving = false;
    notify();
    co_return saved;
}

void FinanceTargetEditor::resetCells()
{
    _invalid.clear();
    ++_cellsRevision;
    notify();
}

void FinanceTargetEditor::notify()
{
    notifyListeners();
}

} // namespace quorvine::finance
