/*
 * Keeps the paged KOL list, sends the writes on a KOL and builds the models for the dialogs.
 * Queries change the keyword, sort or page first and then go through refresh(bool), which records
 * whether the rows stay visible and lets the base call fetch(). Writes are checked here and then
 * passed to mutate() as an action. Withdrawal events and decisions made in a dialog both lead to a
 * reload that retains the rows. forgetEvents() cuts the link to the events when they close, on
 * dispose() and on destruction.
 */
#include "marketing/models/marketing_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "marketing/data/repositories/marketing_repository.h"
#include "marketing/models/commission_rate.h"
#include "marketing/models/marketing_candidate_view_model.h"
#include "marketing/models/marketing_detail_view_model.h"
#include "marketing/models/marketing_withdraw_events.h"
#include "marketing/models/marketing_withdraw_requests_view_model.h"

#include <memory>
#include <utility>

namespace quorvine::marketing {

namespace {

// The two values save() lets through. The comparison is exact, so "enabled" is refused.
const QString enabledStatus = QStringLiteral("ENABLED");
const QString disabledStatus = QStringLiteral("DISABLED");

} // namespace

// Events already disposed count as none: they have emitted `closed` before, so a connection made
// now would not hear it.
MarketingViewModel::MarketingViewModel(MarketingRepository &repository, OrvikMarketingArguments arguments,
                                       QObject *parent)
    : PagedResourceViewModel(parent)
    , _repository(repository)
    , _canRead(arguments.canRead)
    , _canWrite(arguments.canWrite)
    , _events(arguments.withdrawEvents && !arguments.withdrawEvents->disposed() ? arguments.withdrawEvents
                                                                                : nullptr)
    , _onWithdrawChanged(std::move(arguments.onWithdrawChanged))
{
    if (_events)
        _closing = connect(_events, &MarketingWithdrawEvents::closed, this, [this] { forgetEvents(); });
}

MarketingViewModel::~MarketingViewModel()
{
    forgetEvents();
}

void MarketingViewModel::forgetEvents()
{
    // The events may be deleted right after they close: nothing of them is
    // reached again, and later dialogs get none.
    disconnect(_subscription);
    disconnect(_closing);
    _subscription = {};
    _closing = {};
    _events = nullptr;
}

// Subscribes before the first load, so a change published while that load runs still causes a
// reload. A second call loads again but does not subscribe twice.
QCoro::Task<> MarketingViewModel::initialize()
{
    if (disposed())
        co_return;
    if (_canRead && _canWrite && !_subscription && _events) {
        _subscription = connect(_events, &MarketingWithdrawEvents::changes, this, [this] {
            if (!disposed())
                foundation::detach(refresh(true), "marketing withdrawal reload");
        });
    }
    if (_canRead)
        co_await refresh(false);
}

// Clears the retain flag as well, so a reload started by the base does not inherit the `true` of
// an earlier event reload.
QCoro::Task<> MarketingViewModel::refresh()
{
    return refresh(false);
}

QCoro::Task<> MarketingViewModel::refresh(bool retainData)
{
    // Set before the base starts the load, so that whoever reads retainData() during it sees the
    // value for this reload.
    _retainData = retainData;
    // The qualified call skips the virtual override. A plain refresh() would come back to this
    // method and recurse without end.
    return PagedResourceViewModel::refresh();
}

QCoro::Task<MarketingViewModel::Page> MarketingViewModel::fetch()
{
    if (!_canRead)
        throw foundation::ApiFailure(QStringLiteral("没有Orvik营销查看权限"));
    return _repository.list(int(page()), pageSize(), _keyword, _sortField, _ascending);
}

QCoro::Task<> MarketingViewModel::search(QString keyword)
{
    _keyword = keyword.trimmed();
    setFirstPageQuietly();
    return refresh(false);
}

QCoro::Task<> MarketingViewModel::sort(KolSortField field, std::optional<bool> ascending)
{
    // A direction of false gives the chosen field, descending. With no direction the field is
    // emptied and _ascending returns to true, as in a new model.
    if (ascending) {
        _sortField = field;
        _ascending = *ascending;
    } else {
        _sortField.reset();
        _ascending = true;
    }
    setFirstPageQuietly();
    return refresh(false);
}

QCoro::Task<> MarketingViewModel::added()
{
    // Keyword and sort stay as they are, so the new KOL shows on page 1 only if it matches them
    // and sorts there.
    setFirstPageQuietly();
    return refresh(false);
}

MarketingCandidateViewModel *MarketingViewModel::candidates() const
{
    // The write permission is passed as the `canRead` of the candidate model, whose page loads and
    // submit() both depend on it.
    return new MarketingCandidateViewModel(_repository, _canWrite);
}

MarketingDetailViewModel *MarketingViewModel::invitees(const Kol &kol) const
{
    if (!_canRead)
        throw foundation::ApiFailure(QStringLiteral("没有Orvik营销查看权限"));
    return new MarketingDetailViewModel(_repository, kol, _canRead);
}

MarketingWithdrawRequestsViewModel *MarketingViewModel::withdrawal(const Kol &kol)
{
    if (!_canWrite)
        throw foundation::ApiFailure(QStringLiteral("没有增长营销编辑权限"));
    // The callback may run after this model is gone, so it holds a QPointer and a copy of the
    // badge action rather than `this`.
    const QPointer<MarketingViewModel> self(this);
    MarketingAction badge = _onWithdrawChanged;
    MarketingAction onChanged = [self, badge] { return afterWithdrawDecision(self, badge); };
    return new MarketingWithdrawRequestsViewModel(_repository, kol, std::move(onChanged), _events);
}

// Static, with its arguments by value, so it can run without a living model. The badge action is
// started first and not awaited: it runs even when the list is gone, and the list reload does not
// wait for it.
QCoro::Task<> MarketingViewModel::afterWithdrawDecision(QPointer<MarketingViewModel> self, MarketingAction badge)
{
    if (badge)
        foundation::detach(badge(), "marketing badge refresh");
    if (!self || self->disposed() || !self->_canRead)
        co_return;
    co_await self->refresh(true);
}

// The checks throw inside the coroutine, so a failure arrives when the returned task is awaited,
// not at the call. They run in the order permission and account, rate, status, and the first that
// fails decides the message.
QCoro::Task<bool> MarketingViewModel::save(Kol kol, QString rateText, QString status,
                                           foundation::AdminPassword password)
{
    if (!_canWrite || !kol.accountPresent)
        throw foundation::ApiFailure(QStringLiteral("没有编辑权限或 KOL 账户不存在"));
    const int rate = parseCommissionRate(rateText);
    if (status != enabledStatus && status != disabledStatus)
        throw foundation::ApiFailure(QStringLiteral("无效的 KOL 状态"));
    MarketingRepository *repository = &_repository;
    // Shared so that the lambda can be copied without copying the password. The call moves the
    // password out, so the action is good for one send.
    auto held = std::make_shared<foundation::AdminPassword>(std::move(password));
    Action action = [repository, kol, rate, status, held] {
        return repository->edit(kol, rate, status, std::move(*held));
    };
    auto writing = mutate(std::move(action));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> MarketingViewModel::toggle(Kol kol, foundation::AdminPassword password)
{
    if (!_canWrite || !kol.accountPresent)
        throw foundation::ApiFailure(QStringLiteral("没有编辑权限或 KOL 账户不存在"));
    // A KOL without a rate has no rate to keep: the service would refuse the change.
    if (!kol.commissionRate)
        throw foundation::ApiFailure(QStringLiteral("分成比例须为 0～100 的整数"));
    // Rate and status are read before `kol` is moved into save(). The rate passes through text and
    // is checked again there: 15 becomes "15" and then 15, while a stored 120 would be refused.
    const QString rate = QString::number(*kol.commissionRate);
    // Any status other than "ENABLED" turns into "ENABLED", not just "DISABLED".
    const QString status = kol.status == enabledStatus ? disabledStatus : enabledStatus;
    auto saving = save(std::move(kol), rate, status, std::move(password));
    co_return co_await std::move(saving);
}

// Needs the write permission only. Unlike save(), it does not look at accountPresent, so a KOL
// without an account can be removed too.
QCoro::Task<bool> MarketingViewModel::remove(Kol kol, foundation::AdminPassword password)
{
    if (!_canWrite)
        throw foundation::ApiFailure(QStringLiteral("没有增长营销编辑权限"));
    MarketingRepository *repository = &_repository;
    const foundation::DomainId userId = kol.userId;
    auto held = std::make_shared<foundation::AdminPassword>(std::move(password));
    Action action = [repository, userId, held] { return repository->remove(userId, std::move(*held)); };
    auto writing = mutate(std::move(action));
    co_return co_await std::move(writing);
}

std::optional<QString> MarketingViewModel::rateError(const QString &text)
{
    // Uses the same parser as save(), so a form and the write agree: "007" gives no error, "101"
    // gives the range message. Exceptions other than ApiFailure pass through.
    try {
        parseCommissionRate(text);
    } catch (const foundation::ApiFailure &failure) {
        return failure.message();
    }
    return std::nullopt;
}

void MarketingViewModel::dispose()
{
    // Unsubscribed before the base is disposed, so no batch reaches a model that is shutting down.
    forgetEvents();
    PagedResourceViewModel::dispose();
}

} // namespace quorvine::marketing
