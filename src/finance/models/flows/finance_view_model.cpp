/*
 * Coordinates the finance page: the dashboard, the income and expense lists, one open detail, the
 * cached options of forms and filters, and the editors and imports it creates. A period change
 * sets the query, passes it to both lists, closes the detail and reloads; saved changes return
 * through the static callbacks at the end and reload what they touch. Loads are started side by
 * side and awaited together by allOf(). Since a notification or a suspension may dispose or delete
 * the page, methods test a QPointer first and disposed() second before going on.
 */
#include "finance/models/flows/finance_view_model.h"

#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/finance_import_view_model.h"
#include "finance/models/finance_time.h"
#include "finance/models/finance_trim.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_flow_editor.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "finance/models/flows/finance_legacy_icons.h"
#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "foundation/async/refused.h"
#include "foundation/async/task.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace quorvine::finance {

using namespace foundation;

namespace {

const QString dayGranularity = QStringLiteral("DAY");
const QString weekGranularity = QStringLiteral("WEEK");
const QString monthGranularity = QStringLiteral("MONTH");

QString dateText(QDate date)
{
    return financeDate(QDateTime(date, QTime(0, 0), Qt::UTC));
}

//! A query of the dates only: no side, keyword or filter.
FinanceQuery datesQuery(QDate start, QDate end)
{
    FinanceQuery query;
    query.startDate = dateText(start);
    query.endDate = dateText(end);
    return query;
}

//! A masked number, such as an account shown partly hidden.
bool masked(const QString &text)
{
    // The second test finds the full-width asterisk, U+FF0A, which East Asian input can produce.
    return text.contains(QLatin1Char('*')) || text.contains(QChar(0xFF0A));
}

//! Awaits every task (all already running), then rethrows the first failure.
QCoro::Task<> allOf(std::vector<QCoro::Task<>> tasks)
{
    // Awaiting goes on after a failure, so that when this returns no load of the group is still
    // running. If the first and the third of three tasks fail, the first failure is rethrown once
    // the third has ended; the later one is dropped. An empty list completes at once.
    std::exception_ptr failure;
    for (QCoro::Task<> &task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

// Members are initialised in the order of their declaration, not of this list: `_clock` has to be
// declared before `_query`, and `_draftScope` before `_legacyIcons`, because their initialisers
// read them.
FinanceViewModel::FinanceViewModel(RemoteFinanceRepository &repository, OperatingFinanceArguments arguments,
                                   const FinanceServicesOptions &options, QObject *parent)
    : Base(parent)
    , _catalog(qobject_cast<FinanceIconCatalog *>(arguments.iconCatalog))
    , _accountOptions({.maxAge = std::chrono::seconds(300), .maxEntries = 1, .clock = options.clock})
    , _categoryOptions({.maxAge = std::chrono::seconds(300), .maxEntries = 1, .clock = options.clock})
    , _filterAccounts({.maxAge = std::chrono::seconds(300), .maxEntries = 2, .clock = options.clock})
    , _prefills({.maxAge = std::chrono::seconds(300), .maxEntries = 32, .clock = options.clock})
    , _repository(repository)
    , _onChanged(std::move(arguments.onChanged))
    , _canRead(arguments.canReadFlows)
    , _canWrite(arguments.canWriteFlows)
    , _pickAttachments(options.pickFinanceAttachments)
    , _pickImportFiles(options.pickFinanceImportFiles)
    , _saveFile(options.saveAppFile)
    , _scheduler(options.scheduler ? *options.scheduler : Scheduler::system())
    , _clock(options.clock ? *options.clock : Clock::system())
    , _events(arguments.events)
    , _drafts(arguments.drafts)
    , _draftScope(std::move(arguments.draftScope))
    , _query(FinanceQuery::currentYear(_clock.now()))
    , _legacyIcons(repository, arguments.drafts, _draftScope, arguments.canWriteFlows)
    , _pendingProofs(std::make_shared<QHash<QString, QByteArray>>())
{
    // The callbacks below capture this pointer rather than `this`, so one that is called after the
    // page is gone finds null.
    const QPointer<FinanceViewModel> self(this);
    // The account creator needs all three permissions; without them none is made here, and
    // dispose() tests for that.
    if (_canRead && _canWrite && arguments.canWriteChannelAccounts) {
        FinanceChannelAccountsViewModel::Options creator;
        creator.canWrite = true;
        creator.afterLinked = [self](FinanceFlowSummary flow, DomainId accountId, Json accountFields) {
            return linkedOf(self, std::move(flow), std::move(accountId), std::move(accountFields));
        };
        creator.clock = &_clock;
        _accountCreator = new FinanceChannelAccountsViewModel(_repository, std::move(creator), this);
    }
    // Changes of the catalog are passed on as changes of the page; the connection is kept so that
    // dispose() can cut it.
    if (_catalog)
        _catalogListening = connect(_catalog, &ChangeNotifier::changed, this, [this] { notify(); });

    // Both lists start from the page's own query and differ only in the side.
    const auto sideOf = [this](const QString &side) {
        FinanceQueryChanges changes;
        changes.side = side;
        return _query.copyWith(changes);
    };
    const FinanceFlowsViewModel::PageRefresh refreshPage = [self] { return refreshPageOf(self); };
    const FinanceFlowsViewModel::CloseDetail close = [self] {
        if (self)
            self->closeDetail();
    };
    _income = new FinanceFlowsViewModel(_repository, sideOf(QStringLiteral("INCOME")), _canRead, refreshPage, close,
                                        this);
    _expense = new FinanceFlowsViewModel(_repository, sideOf(QStringLiteral("OUTCOME")), _canRead, refreshPage,
                                         close, this);
    // `_query` was set to the current year above, and the selected year has to agree with it.
    _year = businessToday().year();
}

FinanceViewModel::~FinanceViewModel() = default;

// -- loading and period ----------------------------------------------------------

QCoro::Task<> FinanceViewModel::initialize()
{
    if (disposed() || !_canRead)
        co_return;
    const QPointer<FinanceViewModel> self(this);
    std::vector<QCoro::Task<>> loads;
    // The call already starts the reload; the icon catalog then loads beside it instead of after
    // it.
    loads.push_back(refresh(false));
    if (self && !disposed())
        loads.push_back(preloadIconCatalog());
    auto together = allOf(std::move(loads));
    co_await std::move(together);
}

QCoro::Task<> FinanceViewModel::refresh(bool preservePosition)
{
    if (disposed() || !_canRead)
        co_return;
    // The filters take fresh copies of their options after every reload.
    _filterAccounts.clear();
    const QPointer<FinanceViewModel> self(this);
    std::vector<QCoro::Task<>> loads;
    // The base reloads the dashboard, while the two lists are loads of their own. A pushed task is
    // already running, so leaving one out later does not stop those before it.
    loads.push_back(Base::refresh());
    // Each start notifies; a listener may end the page in between.
    if (self && !disposed())
        loads.push_back(_income->refresh(preservePosition));
    if (self && !disposed())
        loads.push_back(_expense->refresh(preservePosition));
    auto together = allOf(std::move(loads));
    co_await std::move(together);
}

QCoro::Task<FinanceDashboard> FinanceViewModel::fetch()
{
    if (!_canRead)
        throw ApiFailure(readRefused);
    // Both requests start before either is awaited, so they run side by side. Their arguments are
    // read from the members here, and nothing after the first await touches the page.
    auto overview = _repository.overview(_query);
    auto trend = _repository.trends(trendQuery(), _granularity);
    FinanceDashboard dashboard;
    std::exception_ptr failure;
    try {
        dashboard.overview = co_await std::move(overview);
    } catch (...) {
        failure = std::current_exception();
    }
    // The trend is awaited even when the overview failed, and the overview's failure wins if both
    // fail.
    try {
        dashboard.trend = co_await std::move(trend);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return dashboard;
}

QCoro::Task<> FinanceViewModel::changeGranularity(QString granularity)
{
    if (disposed() || !_canRead)
        co_return;
    if (granularity != dayGranularity && granularity != weekGranularity && granularity != monthGranularity)
        co_return;
    if (granularity == _granularity)
        co_return;
    _granularity = std::move(granularity);
    // Only the dashboard is reloaded: the step affects the trend and not the lists, which keep
    // their rows and position.
    auto reload = Base::refresh();
    co_await std::move(reload);
}

QDate FinanceViewModel::businessToday() const
{
    // The day is taken in the display time zone, so around midnight it can differ from the UTC
    // day.
    return AppTime::toDisplay(_clock.now()).date();
}

int FinanceViewModel::lastAvailableMonth() const
{
    const QDate today = businessToday();
    // In the current year the months end with today's; an earlier year offers all 12.
    return _year == today.year() ? today.month() : 12;
}

int FinanceViewModel::lastAvailableDay() const
{
    // Month 0 stands for the whole year, which has no day to choose.
    if (_month == 0)
        return 0;
    const QDate today = businessToday();
    if (_year == today.year() && _month == today.month())
        return today.day();
    return QDate(_year, _month, 1).daysInMonth();
}

FinanceQuery FinanceViewModel::trendQuery() const
{
    // Calendar arithmetic on the business date alone: no zone, no clock time.
    const QDate today = businessToday();
    if (_granularity == weekGranularity) {
        // On a Wednesday dayOfWeek() is 3, and 1 - 3 steps back two days to Monday. From there 98
        // days back are 14 weeks, and 6 days forward reach Sunday: 15 whole weeks with the current
        // one.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return datesQuery(monday.addDays(-98), monday.addDays(6));
    }
    if (_granularity == monthGranularity) {
        // Counting from the first of the month keeps the subtraction clear of months that lack
        // today's day number. In March, 14 months back is January of the year before, which makes
        // 15 months with the current one.
        const QDate first(today.year(), today.month(), 1);
        return datesQuery(first.addMonths(-14), QDate(today.year(), today.month(), today.daysInMonth()));
    }
    // Both ends are included, so 14 days back gives 15 days.
    return datesQuery(today.addDays(-14), today);
}

QCoro::Task<> FinanceViewModel::selectYear(std::optional<int> year)
{
    const QDate today = businessToday();
    if (!year || *year < firstYear || *year > today.year())
        return foundation::nothingToDo();
    // A month that has not begun yet is pulled back: with December selected in an earlier year,
    // going to the current year in May selects May. Month 0 stays 0, and the day is dropped in any
    // case.
    const int month = *year == today.year() ? std::min(_month, today.month()) : _month;
    return period(0, month, *year);
}

QCoro::Task<> FinanceViewModel::selectMonth(std::optional<int> month)
{
    // The bound depends on the selected year, so in the current year a future month is ignored. No
    // month at all means the whole year.
    if (month && (*month < 1 || *month > lastAvailableMonth()))
        return foundation::nothingToDo();
    return period(0, month.value_or(0), _year);
}

QCoro::Task<> FinanceViewModel::selectDay(std::optional<int> day)
{
    // A day needs a month. With one selected, passing no day goes back to the whole month.
    if (_month == 0)
        return foundation::nothingToDo();
    if (day && (*day < 1 || *day > lastAvailableDay()))
        return foundation::nothingToDo();
    return period(day.value_or(0), _month, _year);
}

QCoro::Task<> FinanceViewModel::period(int day, int month, int year)
{
    // Checked before any date is built from the values. A day that is too high is not refused but
    // lowered below.
    if (disposed() || !_canRead || year < firstYear || year > lastYear || month < 0 || month > 12 || day < 0)
        co_return;
    const int days = month == 0 ? 0 : QDate(year, month, 1).daysInMonth();
    // Day 31 in a month of 30 days becomes 30; with month 0 `days` is 0, so the day becomes 0 too.
    // A selected day therefore implies a selected month.
    day = std::min(day, days);
    _year = year;
    _month = month;
    _day = day;
    // Month 0 gives 1 January to 31 December; month 2 with day 0 in a leap year gives the 1st to
    // the 29th of February; a day above 0 makes start and end the same.
    const QDate start(year, month == 0 ? 1 : month, day == 0 ? 1 : day);
    QDate end(year, 12, 31);
    if (day > 0)
        end = start;
    else if (month > 0)
        end = QDate(year, month, days);
    _query = datesQuery(start, end);
    // Both lists take the new dates before closeDetail() notifies, so a listener does not meet the
    // new period beside rows of the old one.
    _income->setPeriod(_query);
    _expense->setPeriod(_query);
    const QPointer<FinanceViewModel> self(this);
    closeDetail();
    if (!self || disposed())
        co_return;
    auto reload = refresh(false);
    co_await std::move(reload);
}

// -- editors, detail, import --------------------------------------------------------

FinanceFlowEditor *FinanceViewModel::createEditor(QString recordType)
{
    return makeEditor(std::move(recordType), std::nullopt);
}

FinanceFlowEditor *FinanceViewModel::edit(FinanceFlow flow)
{
    // Copied out first: reading it in the same call that moves `flow` would depend on the order in
    // which the arguments are evaluated.
    QString recordType = flow.recordType;
    return makeEditor(std::move(recordType), std::move(flow));
}

FinanceFlowEditor *FinanceViewModel::makeEditor(QString recordType, std::optional<FinanceFlow> original)
{
    // The editor gets no parent here and the page keeps no pointer to it, so it may outlive the
    // page; its callbacks test `self` for that reason.
    const QPointer<FinanceViewModel> self(this);
    const bool edited = original.has_value();
    FinanceFlowEditorOptions options;
    options.repository = &_repository;
    // `edited` travels with the callback to updated(): after an edit the lists keep their
    // position, after a new flow they reload from the top.
    options.onSaved = [self, edited] { return updatedOf(self, edited); };
    options.canWrite = [self] { return self && self->allowsWrite(); };
    // The map is shared, not copied, so bytes picked in one editor are still there for the next
    // one.
    options.pendingFiles = _pendingProofs;
    options.draftScope = _draftScope;
    options.draftStore = _drafts;
    options.recordType = std::move(recordType);
    options.original = std::move(original);
    options.pickAttachments = _pickAttachments;
    options.saveFile = _saveFile;
    options.scheduler = &_scheduler;
    options.clock = &_clock;
    return new FinanceFlowEditor(std::move(options));
}

QCoro::Task<> FinanceViewModel::updated(bool edited)
{
    if (disposed())
        co_return;
    const QPointer<FinanceViewModel> self(this);
    // The workspace reads its badge again on its own time.
    if (_onChanged)
        detach(_onChanged(), "finance change callback");
    if (!self || disposed())
        co_return;
    std::vector<QCoro::Task<>> loads;
    if (_canRead)
        loads.push_back(refresh(edited));
    // An open detail is reloaded as well, as it may show the flow that was just changed.
    if (self && !disposed() && _detail)
        loads.push_back(_detail->refresh());
    auto together = allOf(std::move(loads));
    co_await std::move(together);
}

FinanceDetailViewModel *FinanceViewModel::openDetailById(DomainId id)
{
    // One detail at a time: while one is open the caller gets null and has to call closeDetail()
    // first.
    if (disposed() || !_canRead || _detail)
        return nullptr;
    _detail = new FinanceDetailViewModel(_repository, std::move(id), _clock, this);
    return _detail;
}

void FinanceViewModel::closeDetail()
{
    if (FinanceDetailViewModel *open = _detail.data()) {
        // Cleared before the disposal, so that code run by it already finds no open detail.
        // Deletion is put off because the call may come from within the detail itself.
        _detail = nullptr;
        open->dispose();
        open->deleteLater();
    }
    // Notifies even when nothing was open.
    notify();
}

bool FinanceViewModel::canImport() const
{
    return allowsWrite();
}

FinanceImportViewModel *FinanceViewModel::createImport()
{
    const QPointer<FinanceViewModel> self(this);
    FinanceImportServices services;
    services.repository = &_repository;
    services.onUpdated = [self](bool edited) { return updatedOf(self, edited); };
    // Asked anew at each call, so the import follows the page's state instead of the state at its
    // creation.
    services.canImport = [self] { return self && self->canImport(); };
    services.categories = [self](bool refresh) { return categoriesOf(self, refresh); };
    services.pickFiles = _pickImportFiles;
    services.saveFile = _saveFile;
    services.scheduler = &_scheduler;
    services.clock = &_clock;
    return new FinanceImportViewModel(_events, std::move(services));
}

QCoro::Task<> FinanceViewModel::channelAccountsChanged(std::optional<FinanceFlowSummary> flow,
                                                       std::optional<DomainId> accountId,
                                                       std::optional<Json> accountFields)
{
    if (disposed())
        co_return;
    // Emptied before the lists reload: their loader reads the filter options through
    // flowChannelAccountOptions() and would otherwise be given the kept ones from before the
    // change.
    _accountOptions.clear();
    _prefills.clear();
    _filterAccounts.clear();
    const QPointer<FinanceViewModel> self(this);
    const FinanceFlowsViewModel::OptionsLoader loader = [self](QString side) {
        return filterOptionsOf(self, std::move(side));
    };
    std::vector<QCoro::Task<>> loads;
    // The first list gets copies because the second one still needs the values, which are moved
    // only there.
    loads.push_back(_income->refreshAfterAccountChange(loader, flow, accountId, accountFields));
    if (self && !disposed())
        loads.push_back(_expense->refreshAfterAccountChange(loader, std::move(flow), std::move(accountId),
                                                            std::move(accountFields)));
    auto together = allOf(std::move(loads));
    co_await std::move(together);
}

// -- options of the form and the filters ---------------------------------------------
// Each is a coroutine, so that a refusal fails its task and never the call.

QCoro::Task<FinanceCategoryTree> FinanceViewModel::categories(bool refresh)
{
    if (!allowsRead())
        throw ApiFailure(readRefused);
    if (refresh)
        _categoryOptions.clear();
    // The loader captures the repository and not the page, so it does not depend on the page being
    // alive.
    RemoteFinanceRepository *repository = &_repository;
    auto reading = _categoryOptions.read([repository] { return repository->categories(); });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<FinanceChannelAccount>> FinanceViewModel::channelAccountOptions(bool refresh)
{
    if (!allowsWrite())
        throw ApiFailure(writeRefused);
    // The filter options and prefills describe the same accounts, so a forced reload of the list
    // drops them too.
    if (refresh) {
        _accountOptions.clear();
        _filterAccounts.clear();
        _prefills.clear();
    }
    RemoteFinanceRepository *repository = &_repository;
    auto reading = _accountOptions.read([repository] { return repository->channelAccountOptions(); });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<FinanceChannelFilterOption>> FinanceViewModel::flowChannelAccountOptions(QString side)
{
    if (!allowsRead())
        throw ApiFailure(readRefused);
    RemoteFinanceRepository *repository = &_repository;
    // The side is the key, and the cache's two entries leave room for income and expense together.
    auto reading = _filterAccounts.read([repository, side] { return repository->flowChannelAccountOptions(side); },
                                        side);
    co_return co_await std::move(reading);
}

QCoro::Task<FinanceChannelAccount> FinanceViewModel::channelAccountPrefill(DomainId accountId, QString updatedAt)
{
    if (!allowsWrite())
        throw ApiFailure(writeRefused);
    RemoteFinanceRepository *repository = &_repository;
    // The time of the last update is part of the key: once an account has changed, the new key
    // misses the old entry and the prefill is read afresh. Old entries go by age or by the limit
    // of 32.
    PrefillKey key{accountId, std::move(updatedAt)};
    auto reading = _prefills.read([repository, accountId] { return repository->channelAccountPrefill(accountId); },
                                  std::move(key));
    co_return co_await std::move(reading);
}

std::optional<QString> FinanceViewModel::catalogIconUrl(const DomainId &iconId) const
{
    if (!_catalog)
        return std::nullopt;
    return _catalog->url(iconId);
}

QList<FinanceIcon> FinanceViewModel::iconCatalog() const
{
    if (!_catalog)
        return {};
    // Copies the list, and so needs no null handling by the caller; iconList() shares the
    // catalog's list instead and returns null without a catalog.
    return *_catalog->icons();
}

std::shared_ptr<const QList<FinanceIcon>> FinanceViewModel::iconList() const
{
    if (!_catalog)
        return {};
    return _catalog->icons();
}

// -- saved payer and payee pairs -----------------------------------------------------------

QString FinanceViewModel::flowAccountKey(const QString &name, const QString &account)
{
    // The null character keeps the two parts apart: "a" with "bc" and "ab" with "c" would
    // otherwise give the same key.
    return name + QChar(0) + account;
}

QCoro::Task<QList<FinanceFlowAccount>> FinanceViewModel::flowAccounts(QString keyword)
{
    if (!allowsWrite())
        throw ApiFailure(writeRefused);
    const QPointer<FinanceViewModel> self(this);
    QString trimmed = financeTrim(keyword);
    // Only an empty keyword is limited, as it would otherwise ask for every saved pair.
    const std::optional<qint64> limit = trimmed.isEmpty() ? std::optional<qint64>(suggestionLimit) : std::nullopt;
    auto request = _repository.flowAccounts(std::move(trimmed), limit);
    QList<FinanceFlowAccount> found = co_await std::move(request);
    // Pairs seen here are remembered, which spares newFlowAccounts() a lookup for them. The result
    // is returned even if the page has ended.
    if (self && !disposed()) {
        for (const FinanceFlowAccount &account : found)
            _savedFlowAccounts.insert(flowAccountKey(account.name, account.account));
    }
    co_return found;
}

QCoro::Task<QList<FinanceFlowAccountEntry>> FinanceViewModel::newFlowAccounts(QList<FinanceFlowAccountEntry> entries)
{
    if (!allowsWrite())
        throw ApiFailure(writeRefused);
    const QPointer<FinanceViewModel> self(this);
    // Collects the pairs worth offering to save, in their given order and trimmed. For " A " with
    // "1", then "A" with "1", then "B" with "12**34", a single lookup is made: the second repeats
    // the first after trimming and the third is masked.
    QList<FinanceFlowAccountEntry> offered;
    QSet<QString> seen;
    for (const FinanceFlowAccountEntry &entry : entries) {
        const QString name = financeTrim(entry.name);
        const QString account = financeTrim(entry.account);
        if (name.isEmpty() || account.isEmpty() || masked(name) || masked(account))
            continue;
        const QString key = flowAccountKey(name, account);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (_savedFlowAccounts.contains(key))
            continue;
        // Without a limit: an exact pair beyond the first matches still counts.
        auto lookup = _repository.flowAccounts(account, std::nullopt);
        const QList<FinanceFlowAccount> found = co_await std::move(lookup);
        // If the page ended during a lookup the whole call fails, so no half-checked list is
        // returned.
        if (!self || disposed())
            throw ApiFailure(writeRefused);
        // The lookup searches by account alone, so its results still have to be compared by name
        // and account together.
        const bool saved = std::any_of(found.cbegin(), found.cend(), [&](const FinanceFlowAccount &each) {
            return each.matches(name, account);
        });
        if (saved) {
            _savedFlowAccounts.insert(key);
            continue;
        }
        FinanceFlowAccountEntry fresh;
        fresh.account = account;
        fresh.name = name;
        offered.append(std::move(fresh));
    }
    co_return offered;
}

QCoro::Task<> FinanceViewModel::saveFlowAccounts(QList<FinanceFlowAccountEntry> entries)
{
    if (!allowsWrite())
        throw ApiFailure(writeRefused);
    const QPointer<FinanceViewModel> self(this);
    bool anySaved = false;
    std::exception_ptr failure;
    // Saved one after another, stopping at the first failure. If the second of three fails, the
    // first stays saved, the third is not sent, the lists reload for the first, and the failure is
    // rethrown at the end.
    for (const FinanceFlowAccountEntry &entry : entries) {
        // Tested before each save, because the page may have ended during the previous one.
        if (!self || disposed()) {
            failure = std::make_exception_ptr(ApiFailure(writeRefused));
            break;
        }
        try {
            auto saving = _repository.saveFlowAccount(entry.name, entry.account);
            co_await std::move(saving);
        } catch (...) {
            failure = std::current_exception();
            break;
        }
        anySaved = true;
        if (self)
            _savedFlowAccounts.insert(flowAccountKey(entry.name, entry.account));
    }
    // Held back until after the loop, so that several saved pairs cause one change report and one
    // reload.
    if (anySaved && self && !disposed()) {
        if (_onChanged)
            detach(_onChanged(), "finance change callback");
        if (self && !disposed()) {
            // The filter options may name the new pairs, so they are dropped before the lists
            // reload in place.
            _filterAccounts.clear();
            std::vector<QCoro::Task<>> loads;
            loads.push_back(_income->refresh(true));
            if (self && !disposed())
                loads.push_back(_expense->refresh(true));
            auto together = allOf(std::move(loads));
            co_await std::move(together);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> FinanceViewModel::deleteFlowAccount(FinanceFlowAccount account)
{
    if (!allowsWrite())
        throw ApiFailure(writeRefused);
    const QPointer<FinanceViewModel> self(this);
    auto deleting = _repository.deleteFlowAccount(account.id);
    co_await std::move(deleting);
    // Reached only after a successful deletion. A key left behind would make newFlowAccounts()
    // take the pair for saved and no longer offer it.
    if (self)
        _savedFlowAccounts.remove(flowAccountKey(account.name, account.account));
}

// -- the earlier client's icons ------------------------------------------------------------

QCoro::Task<> FinanceViewModel::preloadIconCatalog()
{
    const QPointer<FinanceIconCatalog> catalog = _catalog;
    if (!catalog)
        co_return;
    const QPointer<FinanceViewModel> self(this);
    // The move merges into the loaded list, so a failed load ends here quietly and the move stays
    // pending.
    try {
        auto loading = catalog->load();
        co_await std::move(loading);
    } catch (...) {
        co_return;
    }
    // `self` comes first, since the other two tests read members of a page that may be gone.
    if (!self || disposed() || !_legacyIcons.pending())
        co_return;
    auto moving = _legacyIcons.move(catalog);
    co_await std::move(moving);
}

// -- callbacks --------------------------------------------------------------------------

QCoro::Task<> FinanceViewModel::refreshPageOf(QPointer<FinanceViewModel> self)
{
    // The pointer is a parameter of a static coroutine and so lives in its frame. With the page
    // gone there is nothing to reload, and the task simply completes.
    if (!self)
        co_return;
    auto reload = self->refresh(false);
    co_await std::move(reload);
}

QCoro::Task<> FinanceViewModel::updatedOf(QPointer<FinanceViewModel> self, bool edited)
{
    if (!self)
        co_return;
    auto reload = self->updated(edited);
    co_await std::move(reload);
}

QCoro::Task<> FinanceViewModel::linkedOf(QPointer<FinanceViewModel> self, FinanceFlowSummary flow, DomainId accountId,
                                         Json accountFields)
{
    if (!self)
        co_return;
    auto change = self->channelAccountsChanged(std::move(flow), std::move(accountId), std::move(accountFields));
    co_await std::move(change);
}

QCoro::Task<QList<FinanceChannelFilterOption>> FinanceViewModel::filterOptionsOf(QPointer<FinanceViewModel> self,
                                                                                  QString side)
{
    // This one has to deliver a value, so a missing page fails the task instead of ending it
    // quietly.
    if (!self)
        throw ApiFailure(readRefused);
    auto options = self->flowChannelAccountOptions(std::move(side));
    co_return co_await std::move(options);
}

QCoro::Task<FinanceCategoryTree> FinanceViewModel::categoriesOf(QPointer<FinanceViewModel> self, bool refresh)
{
    if (!self)
        throw ApiFailure(readRefused);
    auto tree = self->categories(refresh);
    co_return co_await std::move(tree);
}

// -- disposal -------------------------------------------------------------------------------

void FinanceViewModel::dispose()
{
    if (disposed())
        return;
    _accountOptions.clear();
    _categoryOptions.clear();
    _filterAccounts.clear();
    _prefills.clear();
    disconnect(_catalogListening);
    _legacyIcons.dispose();
    // Empties the shared map itself, so editors that still hold it lose the pending bytes too.
    _pendingProofs->clear();
    if (_accountCreator)
        _accountCreator->dispose();
    _income->dispose();
    _expense->dispose();
    // Same steps as closeDetail() but without its notification.
    if (FinanceDetailViewModel *open = _detail.data()) {
        _detail = nullptr;
        open->dispose();
        open->deleteLater();
    }
    Base::dispose();
}

} // namespace quorvine::finance
