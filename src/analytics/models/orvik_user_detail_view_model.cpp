/*
 * Shows one user with the payment orders and carries refunds and refund recoveries through to the
 * rows. refresh() loads the user by way of fetch() and lets readPayments() complete the list when
 * the reply holds only part of it. Writes pass through mutate(); afterwards, and on a timer,
 * refreshRefundRows() reads the affected rows again. Receipts and recovery outcomes are laid over
 * the rows by order id until reconcileRefunds() finds that the service's rows have caught up.
 * Separate generations for the detail and the refund rows turn late replies away.
 */
#include "analytics/models/orvik_user_detail_view_model.h"

#include "analytics/models/orvik_payment_orders.h"
#include "analytics/models/orvik_user_invitees_view_model.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace quorvine::analytics {

using namespace foundation;

namespace {

const QString manual = QStringLiteral("MANUAL");

// MANUAL counts as settled, so such a row is not polled even when its pending flag is set. No
// status at all is not settled.
bool isSettled(const std::optional<QString> &status)
{
    static const QSet<QString> settled{manual, QStringLiteral("SUCCEEDED"), QStringLiteral("REJECTED"),
                                       QStringLiteral("CANCELED")};
    return status && settled.contains(*status);
}

// A status in neither this set nor the settled one leaves the decision to the row's own pending
// flag.
bool isInFlight(const std::optional<QString> &status)
{
    static const QSet<QString> inFlight{QStringLiteral("CREATED"), QStringLiteral("REVIEWING"),
                                        QStringLiteral("PROCESSING")};
    return status && inFlight.contains(*status);
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

//! Refunded totals are service numbers: a sum that overflows is a reply
//! nobody can show.
qint64 refundedSum(const QList<UserOrder> &rows)
{
    qint64 sum = 0;
    for (const UserOrder &row : rows) {
        if (__builtin_add_overflow(sum, row.refundCent, &sum))
            throw FormatFailure(QStringLiteral("退款金额合计溢出"));
    }
    return sum;
}

// Moves `total` by the difference between `before` and `after`: a total of 500 with 200 becoming
// 350 gives 650. Both the subtraction and the addition are checked for overflow.
qint64 checkedTotal(qint64 total, qint64 before, qint64 after)
{
    qint64 change = 0;
    qint64 result = 0;
    if (__builtin_sub_overflow(after, before, &change) || __builtin_add_overflow(total, change, &result))
        throw FormatFailure(QStringLiteral("退款金额合计溢出"));
    return result;
}

} // namespace

// What refund() and runRefund() share for one attempt. It is held by shared pointer, so both can
// use it across their awaits whichever ends first.
struct OrvikUserDetailViewModel::RefundRun
{
    UserOrder order;
    AdminPassword password;
    // Set when a prepared recovery batch is executed; none means a plain refund.
    std::optional<QString> batchId;
    std::optional<OrvikRefundRecoveryPreview> preview{};
    //! Refund number of each preview item to its order id.
    QHash<QString, QString> previewOrders{};
    //! The shown rows when the refund was asked for, by order id.
    QHash<QString, UserOrder> rowsAtStart{};
    // Filled in after the answer has passed every check, so a value here is a receipt that has
    // also been recorded.
    std::optional<OrvikOrderRefund> receipt{};
    // True when the service may have acted on the request, even though no usable receipt came
    // back.
    bool reachedService = false;
};

// The same arrangement for prepareRefundRecovery() and runPrepare(); the preview is set after its
// checks have passed.
struct OrvikUserDetailViewModel::PreviewRun
{
    UserOrder order;
    AdminPassword password;
    std::optional<OrvikRefundRecoveryPreview> preview{};
};

// Changes to payment rows and refunds are announced through _paymentNotifier, a child object that
// dispose() shuts down separately.
OrvikUserDetailViewModel::OrvikUserDetailViewModel(std::shared_ptr<OrvikUsersRepository> repository,
                                                   DomainId userId, bool canRead, bool canWrite,
                                                   UserLoaded onUserLoaded, Callback invalidateOverview,
                                                   Scheduler &scheduler, const Clock &clock, QObject *parent)
    : ResourceViewModel(parent)
    , _repository(std::move(repository))
    , _userId(std::move(userId))
    , _canRead(canRead)
    , _canWrite(canWrite)
    , _onUserLoaded(std::move(onUserLoaded))
    , _invalidateOverview(std::move(invalidateOverview))
    , _scheduler(scheduler)
    , _clock(clock)
    , _paymentNotifier(new ChangeNotifier(this))
{
}

OrvikUserDetailViewModel::~OrvikUserDetailViewModel()
{
    // The timer's callback captures `this` and must not outlive it.
    _refundTimer.cancel();
}

std::optional<OrvikUserDetail> OrvikUserDetailViewModel::data() const
{
    if (const OrvikUserDetail *shown = shownDetail())
        return *shown;
    return std::nullopt;
}

// The completed or merged detail comes first, then the loaded one, then the detail retained from
// before a refresh or a write. The pointer leads into a member, so it must not be kept across an
// await or a notification.
const OrvikUserDetail *OrvikUserDetailViewModel::shownDetail() const
{
    if (disposed())
        return nullptr;
    if (_paymentDetail)
        return &*_paymentDetail;
    if (loadedData())
        return &*loadedData();
    if (_retainedDetail)
        return &*_retainedDetail;
    return nullptr;
}

// Gives the shown rows and brings the id index up to date with them. The index holds its own share
// of the list, which keeps the buffer alive; equal data pointers and sizes therefore mean the same
// rows, not a new list at a reused address.
const QList<UserOrder> *OrvikUserDetailViewModel::indexedRows() const
{
    const OrvikUserDetail *shown = shownDetail();
    if (!shown)
        return nullptr;
    const QList<UserOrder> &rows = shown->user.paymentRecords;
    if (!_rowIndex.built || _rowIndex.rows.constData() != rows.constData() || _rowIndex.rows.size() != rows.size()) {
        _rowIndex.rows = rows;
        _rowIndex.built = true;
        _rowIndex.positions.clear();
        _rowIndex.positions.reserve(rows.size());
        // The first row of an id wins, as a walk from the top would find it.
        for (qsizetype i = rows.size() - 1; i >= 0; --i)
            _rowIndex.positions.insert(rows.at(i).id.value(), i);
        // Rows with ids A, B and A leave two positions for three rows, so the index is not unique.
        _rowIndex.unique = _rowIndex.positions.size() == rows.size();
    }
    return &rows;
}

const UserOrder *OrvikUserDetailViewModel::currentOrder(const DomainId &orderId) const
{
    const QList<UserOrder> *rows = indexedRows();
    if (!rows)
        return nullptr;
    const auto found = _rowIndex.positions.constFind(orderId.value());
    return found == _rowIndex.positions.cend() ? nullptr : &rows->at(*found);
}

const UserOrder *OrvikUserDetailViewModel::currentOrder(const UserOrder &order) const
{
    const QList<UserOrder> *rows = indexedRows();
    if (!rows)
        return nullptr;
    // A row of the shown list itself (the dialog's cells share that list) is
    // its own current row when no id is repeated: no lookup needed.
    const std::less<const UserOrder *> before;
    // std::less orders pointers into unrelated arrays too, where the built-in comparison gives no
    // dependable result.
    if (_rowIndex.unique && !before(&order, rows->cbegin()) && before(&order, rows->cend()))
        return &order;
    return currentOrder(order.id);
}

// Falls back to the order passed in when the shown list lacks it, so the reference may lead to the
// argument and must not outlive it.
const UserOrder &OrvikUserDetailViewModel::rowInForce(const UserOrder &order) const
{
    const UserOrder *current = currentOrder(order);
    return current ? *current : order;
}

// Goes through isRefundPending(), so receipts and outcomes held here count before the row's own
// status.
bool OrvikUserDetailViewModel::anyShownRowPending() const
{
    const OrvikUserDetail *shown = shownDetail();
    if (!shown)
        return false;
    return std::any_of(shown->user.paymentRecords.cbegin(), shown->user.paymentRecords.cend(),
                       [this](const UserOrder &row) { return isRefundPending(row); });
}

// ---- per-order values ----

std::optional<QString> OrvikUserDetailViewModel::refundStatus(const UserOrder &order) const
{
    // A recovery outcome is asked first, then a refund receipt, then the shown row, and last the
    // order passed in. The first two are newer than the row until reconcileRefunds() removes them.
    const QString &id = order.id.value();
    if (const auto outcome = _recoveryOutcomes.constFind(id); outcome != _recoveryOutcomes.cend())
        return outcome->status;
    if (const auto receipt = _refunds.constFind(id); receipt != _refunds.cend())
        return receipt->status;
    if (const UserOrder *current = currentOrder(order); current && current->refundStatus)
        return current->refundStatus;
    return order.refundStatus;
}

std::optional<QString> OrvikUserDetailViewModel::refundNumber(const UserOrder &order) const
{
    const QString &id = order.id.value();
    if (const auto outcome = _recoveryOutcomes.constFind(id); outcome != _recoveryOutcomes.cend())
        return outcome->refundNo;
    if (const auto receipt = _refunds.constFind(id); receipt != _refunds.cend())
        return receipt->refundNo;
    // Unlike the status, the number is not taken from the order passed in when the list no longer
    // shows it.
    if (const UserOrder *current = currentOrder(order))
        return current->refundNo;
    return std::nullopt;
}

std::optional<QString> OrvikUserDetailViewModel::refundFailureCode(const UserOrder &order) const
{
    // A recovery outcome stands for a refund under way again, so the failure of the earlier
    // attempt is hidden while it is held.
    if (_recoveryOutcomes.contains(order.id.value()))
        return std::nullopt;
    if (const auto receipt = _refunds.constFind(order.id.value()); receipt != _refunds.cend())
        return receipt->failureCode;
    return rowInForce(order).refundFailureCode;
}

std::optional<QString> OrvikUserDetailViewModel::refundFailureMessage(const UserOrder &order) const
{
    if (_recoveryOutcomes.contains(order.id.value()))
        return std::nullopt;
    // A receipt without a message answers none; the row's older message is not used in its place.
    if (const auto receipt = _refunds.constFind(order.id.value()); receipt != _refunds.cend())
        return receipt->failureMessage;
    return rowInForce(order).refundFailureMessage;
}

std::optional<QString> OrvikUserDetailViewModel::refundAttemptStatus(const UserOrder &order) const
{
    // With an outcome held there is no attempt status, so isRefundUnknown() answers no for that
    // order.
    if (_recoveryOutcomes.contains(order.id.value()))
        return std::nullopt;
    if (const auto receipt = _refunds.constFind(order.id.value()); receipt != _refunds.cend())
        return receipt->attemptStatus;
    return rowInForce(order).refundAttemptStatus;
}

// A settled status outweighs the row's pending flag, which may be older than the receipt.
// Otherwise the flag is enough by itself, and without it the status must be one in flight.
bool OrvikUserDetailViewModel::isRefundPending(const UserOrder &order) const
{
    const std::optional<QString> status = refundStatus(order);
    if (isSettled(status))
        return false;
    if (rowInForce(order).refundPending)
        return true;
    return isInFlight(status);
}

// Both values are needed: PROCESSING alone is an ordinary refund under way.
bool OrvikUserDetailViewModel::isRefundUnknown(const UserOrder &order) const
{
    return refundStatus(order) == QStringLiteral("PROCESSING")
           && refundAttemptStatus(order) == QStringLiteral("UNKNOWN");
}

// Applies to MANUAL and unknown refunds. If a receipt is held its word counts, otherwise the row's
// flag.
bool OrvikUserDetailViewModel::canResumeRefund(const UserOrder &order) const
{
    if (refundStatus(order) != manual && !isRefundUnknown(order))
        return false;
    if (const auto receipt = _refunds.constFind(order.id.value()); receipt != _refunds.cend())
        return receipt->canResume;
    return rowInForce(order).refundCanResume;
}

// True after a batch was sent without an accepted receipt: recordReceipt() removes both entries,
// so their presence means the outcome is still open. The same batch may then be sent again.
bool OrvikUserDetailViewModel::canRetryRecoveryBatch(const UserOrder &order) const
{
    const QString &id = order.id.value();
    return _submittedRecoveries.contains(id) && _recoveryPreviews.contains(id);
}

// The common gate for refund actions. Its last condition also guarantees a current row, which
// canRefundOrder() dereferences without another test.
bool OrvikUserDetailViewModel::idleForRefunds(const UserOrder &order) const
{
    return !disposed() && _canRead && _canWrite && !saving() && !loading() && !_paymentsLoading && !_paymentError
           && currentOrder(order);
}

bool OrvikUserDetailViewModel::canRefundOrder(const UserOrder &order) const
{
    if (!idleForRefunds(order))
        return false;
    const QString &id = order.id.value();
    // The outcome of an earlier attempt is unknown; another refund waits until the order's row has
    // been read again.
    if (_unconfirmedRefunds.contains(id))
        return false;
    // Decided before status and amounts are looked at, because an open batch has to be finished
    // whatever the row says meanwhile.
    if (canRetryRecoveryBatch(order))
        return true;
    const UserOrder &current = *currentOrder(order);
    const auto receipt = _refunds.constFind(id);
    if (refundStatus(order) != manual && !isRefundUnknown(order)) {
        // A held receipt means the row has not caught up with the last refund, so its amounts
        // cannot carry a new one.
        if (receipt != _refunds.cend() || !current.canRefund)
            return false;
        // Something must be left to refund: 1000 paid with 400 refunded leaves 600 and passes,
        // 1000 of 1000 does not.
        return !isRefundPending(order) && current.amountCent - current.refundCent > 0
               && (current.status == QStringLiteral("PAID") || current.status == QStringLiteral("PARTIAL_REFUNDED"));
    }
    // The receipt may speak for the row only while it is at least as recent. With the receipt at
    // revision 5 a row at 4 or 5 lets it, while a row at 6 leaves the decision to the row's own
    // canRefund.
    const bool receiptAllowsResuming =
        receipt != _refunds.cend() && receipt->canResume && receipt->recoveryRevision
        && (!current.refundRecoveryRevision || *current.refundRecoveryRevision <= *receipt->recoveryRevision);
    const std::optional<QString> number = refundNumber(order);
    // Resuming refers to an existing refund, so a missing or blank number rules it out.
    return canResumeRefund(order) && number && !number->trimmed().isEmpty()
           && (current.canRefund || receiptAllowsResuming);
}

bool OrvikUserDetailViewModel::canExecuteRecoveryPreview(const UserOrder &order,
                                                         const OrvikRefundRecoveryPreview &preview) const
{
    if (!idleForRefunds(order))
        return false;
    const auto held = _recoveryPreviews.constFind(order.id.value());
    // The batch id has to be that of the preview held now; one replaced or discarded since cannot
    // be executed.
    return held != _recoveryPreviews.cend() && held->batchId == preview.batchId;
}

std::optional<OrvikRefundRecoveryPreview> OrvikUserDetailViewModel::recoveryPreview(const UserOrder &order) const
{
    const auto held = _recoveryPreviews.constFind(order.id.value());
    if (held == _recoveryPreviews.cend())
        return std::nullopt;
    return *held;
}

std::optional<OrvikOrderRefund> OrvikUserDetailViewModel::refundReceipt(const DomainId &orderId) const
{
    const auto receipt = _refunds.constFind(orderId.value());
    if (receipt == _refunds.cend())
        return std::nullopt;
    return *receipt;
}

// ---- loading ----

QCoro::Task<> OrvikUserDetailViewModel::refresh()
{
    if (disposed())
        co_return;
    const QPointer<OrvikUserDetailViewModel> self(this);
    // A running row read and a waiting check belong to the old rows, so both are called off before
    // the reload.
    invalidateRefundUpdates();
    const quint64 generation = ++_detailGeneration;
    _refundCheckCount = 0;
    // While a refund is pending, the shown detail is kept as the fallback for shownDetail() in
    // case the reload leaves no data.
    if (anyShownRowPending())
        _retainedDetail = *shownDetail();
    else
        _retainedDetail.reset();
    _paymentError.reset();
    _refundError.reset();

    auto load = ResourceViewModel::refresh();
    co_await std::move(load);
    if (!self || disposed() || generation != _detailGeneration)
        co_return;
    if (loadedData()) {
        if (_onUserLoaded) {
            // Copied before the call, because the callback may start another load or end this view
            // model; the test after it covers both.
            const OrvikUser user = loadedData()->user;
            _onUserLoaded(user);
            if (!self || disposed() || generation != _detailGeneration)
                co_return;
        }
        // Set by fetch() when the reply held only part of the orders. readPayments() notifies and
        // schedules the next check itself, so the steps below are skipped.
        if (_paymentsLoading) {
            auto read = readPayments(*loadedData(), generation);
            co_await std::move(read);
            co_return;
        }
    }
    _paymentNotifier->notifyListeners();
    if (!self)
        co_return;
    scheduleRefundStatusCheck();
}

// Takes the generation that refresh() has just set, and changes the payment state only while it
// still holds. A reply that comes too late is still returned, but leaves the members alone.
QCoro::Task<OrvikUserDetail> OrvikUserDetailViewModel::fetch()
{
    const QPointer<OrvikUserDetailViewModel> self(this);
    const quint64 generation = _detailGeneration;
    const auto current = [&self, generation] {
        return self && !self->disposed() && generation == self->_detailGeneration;
    };
    try {
        if (!_canRead)
            throw ApiFailure(QStringLiteral("当前角色没有Orvik用户查看权限"));
        const DomainId userId = _userId;
        auto request = _repository->detail(userId);
        OrvikUserDetail detail = co_await std::move(request);
        if (detail.user.id != userId)
            throw FormatFailure(QStringLiteral("用户详情与所选用户不一致"));
        if (current()) {
            _paymentDetail.reset();
            // With 20 embedded rows out of 35 recorded the pages are read as well; with 35 out of
            // 35 the reply is complete. Receipts are then reconciled here, otherwise in
            // readPayments().
            _paymentsLoading = detail.user.paymentRecords.size() < detail.user.paymentRecordCount;
            if (!_paymentsLoading) {
                reconcileRefunds(detail.user.paymentRecords);
                _retainedDetail.reset();
                _unconfirmedRefunds.clear();
            }
        }
        co_return detail;
    } catch (...) {
        // A failed load has no payment list to wait for. The retained detail is left in place, so
        // rows with a pending refund can stay visible.
        if (current()) {
            _paymentDetail.reset();
            _paymentsLoading = false;
        }
        throw;
    }
}

// Completes the payment list after a partial reply. On failure the embedded rows stay shown, and
// _paymentError holds off refunds and status checks until the next refresh() clears it.
QCoro::Task<> OrvikUserDetailViewModel::readPayments(OrvikUserDetail detail, quint64 generation)
{
    if (disposed() || generation != _detailGeneration)
        co_return;
    const QPointer<OrvikUserDetailViewModel> self(this);
    std::function<bool()> stillCurrent = [self, generation] {
        return self && !self->disposed() && generation == self->_detailGeneration;
    };
    std::optional<QList<UserOrder>> orders;
    std::optional<QString> failure;
    try {
        auto read = readAllPaymentOrders(_repository, _userId, detail.user.paymentRecords, stillCurrent);
        orders = co_await std::move(read);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!self || disposed() || generation != _detailGeneration)
        co_return;
    if (orders) {
        // Must come before the next line, which moves the rows away.
        reconcileRefunds(*orders);
        _paymentDetail = OrvikUserDetail::withPayments(detail, std::move(*orders));
        _retainedDetail.reset();
        _unconfirmedRefunds.clear();
    } else if (failure) {
        _paymentError = std::move(failure);
    }
    _paymentsLoading = false;
    _paymentNotifier->notifyListeners();
    if (!self)
        co_return;
    scheduleRefundStatusCheck();
}

// Reads the given orders again, or without ids every shown row whose refund is pending. One such
// read runs at a time; a call made while another is running, or during a load or write, returns at
// once.
QCoro::Task<> OrvikUserDetailViewModel::refreshRefundRows(std::optional<QList<DomainId>> orderIds)
{
    const OrvikUserDetail *shown = shownDetail();
    if (disposed() || loading() || saving() || _paymentsLoading || _paymentError || !shown
        || _refundRefreshGeneration)
        co_return;
    // The reply is merged into this copy. A refresh or write started meanwhile takes a new refund
    // generation, so an outdated copy is not put back.
    OrvikUserDetail snapshot = *shown;
    QSet<QString> wanted;
    if (orderIds) {
        for (const DomainId &id : std::as_const(*orderIds))
            wanted.insert(id.value());
    } else {
        for (const UserOrder &row : std::as_const(snapshot.user.paymentRecords)) {
            if (isRefundPending(row))
                wanted.insert(row.id.value());
        }
    }
    if (wanted.isEmpty())
        co_return;

    const QPointer<OrvikUserDetailViewModel> self(this);
    const quint64 generation = ++_refundGeneration;
    _refundRefreshGeneration = generation;
    // This read takes the place of the waiting check.
    _refundTimer.cancel();
    _refundTimer = {};
    const auto current = [&self, generation] {
        return self && !self->disposed() && generation == self->_refundGeneration;
    };

    std::optional<QString> failure;
    try {
        std::function<bool()> stillCurrent = [self, generation] {
            return self && !self->disposed() && generation == self->_refundGeneration;
        };
        // No embedded rows are handed over, so what comes back is what the pages say and not rows
        // held earlier.
        auto read = readAllPaymentOrders(_repository, _userId, {}, stillCurrent, wanted);
        const std::optional<QList<UserOrder>> fresh = co_await std::move(read);
        if (fresh && current())
            mergeRefundRows(std::move(snapshot), *fresh, wanted);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    // When superseded, the marker below is either reset already or belongs to a newer read, so it
    // must not be touched.
    if (!current())
        co_return;
    if (failure) {
        _refundError = std::move(failure);
        _paymentNotifier->notifyListeners();
        if (!current())
            co_return;
    }
    // Reset first, because scheduleRefundStatusCheck() refuses while a read is marked as running.
    _refundRefreshGeneration.reset();
    scheduleRefundStatusCheck();
}

// Works in two stages: first the rows are checked and the new totals computed, which may throw and
// leaves the shown state as it was; then everything is replaced in one go.
void OrvikUserDetailViewModel::mergeRefundRows(OrvikUserDetail snapshot, const QList<UserOrder> &fresh,
                                               const QSet<QString> &wanted)
{
    // The pointers lead into `fresh`, which the caller keeps alive through the merge.
    QHash<QString, const UserOrder *> freshById;
    freshById.reserve(wanted.size());
    for (const UserOrder &row : fresh) {
        if (wanted.contains(row.id.value()))
            freshById.insert(row.id.value(), &row);
    }
    // One missing order fails the whole merge, so a partial reply cannot pass as an update.
    if (freshById.size() < wanted.size())
        throw FormatFailure(QStringLiteral("退款订单记录尚未读取完整，请稍后重试"));
    for (const UserOrder *row : std::as_const(freshById)) {
        if (!row->hasRefundState)
            throw FormatFailure(QStringLiteral("退款状态字段不完整，请更新后端后重试"));
    }
    const QList<UserOrder> &shownRows = snapshot.user.paymentRecords;
    // The places of the rows read again: from the index when it is the
    // shown list's (ids unique), else by a walk over the rows.
    const bool indexed = _rowIndex.built && _rowIndex.unique && _rowIndex.rows.constData() == shownRows.constData()
                         && _rowIndex.rows.size() == shownRows.size();
    QList<qsizetype> places;
    if (indexed) {
        places.reserve(freshById.size());
        for (auto id = freshById.keyBegin(); id != freshById.keyEnd(); ++id) {
            if (const auto found = _rowIndex.positions.constFind(*id); found != _rowIndex.positions.cend())
                places.append(*found);
        }
        // The hash gives its keys in no particular order; sorting brings the places back to list
        // order, as the other branch finds them.
        std::sort(places.begin(), places.end());
    } else {
        for (qsizetype i = 0; i < shownRows.size(); ++i) {
            if (freshById.contains(shownRows.at(i).id.value()))
                places.append(i);
        }
    }
    for (qsizetype place : std::as_const(places)) {
        const UserOrder &row = shownRows.at(place);
        const UserOrder &again = *freshById.value(row.id.value());
        // Amount, channel and third-party number belong to the payment and must not differ between
        // two reads of an order. This runs over all the places before a change is prepared.
        if (again.amountCent != row.amountCent || again.channel != row.channel || again.thirdTradeNo != row.thirdTradeNo)
            throw FormatFailure(QStringLiteral("退款订单与原支付记录不一致，请刷新后重试"));
    }

    QList<std::pair<qsizetype, UserOrder>> changes;
    for (qsizetype place : std::as_const(places)) {
        const UserOrder &row = shownRows.at(place);
        const UserOrder &again = *freshById.value(row.id.value());
        // Revisions are compared only within one refund number. With the shown row at revision 5,
        // a reply at 4 or with none is older and skipped; a reply with another number is not
        // judged by revision.
        const bool olderRevision = again.refundNo == row.refundNo && row.refundRecoveryRevision
                                   && (!again.refundRecoveryRevision
                                       || *again.refundRecoveryRevision < *row.refundRecoveryRevision);
        // A refunded total never goes down.
        if (olderRevision || again.refundCent < row.refundCent)
            continue;
        // Refund fields and status come from the new row, the payment's own particulars from the
        // shown one.
        UserOrder next = again;
        next.id = row.id;
        next.amountCent = row.amountCent;
        next.channel = row.channel;
        next.description = row.description;
        next.thirdTradeNo = row.thirdTradeNo;
        next.paidAt = row.paidAt;
        changes.append({place, std::move(next)});
    }

    // If the rows add up to 300 and one goes from 100 to 250, `after` is 450; a user total of 500
    // then becomes 650. The user total moves by the difference instead of being set to the sum of
    // the rows.
    const qint64 before = refundedSum(shownRows);
    qint64 after = before;
    for (const auto &[place, next] : std::as_const(changes))
        after = checkedTotal(after, shownRows.at(place).refundCent, next.refundCent);
    const qint64 total = checkedTotal(snapshot.refundCent, before, after);

    // Nothing fails from here. The shown detail and the index let go of the
    // rows first, so changing a few of them copies the list only when another
    // holder (the dialog's table) shares it.
    QList<UserOrder> merged = std::move(snapshot.user.paymentRecords);
    // The shown detail is without rows until it is replaced below, so nothing in between may
    // notify, await or look at the shown rows.
    if (_paymentDetail && _paymentDetail->user.paymentRecords.constData() == merged.constData())
        _paymentDetail->user.paymentRecords = QList<UserOrder>();
    if (_rowIndex.rows.constData() == merged.constData())
        _rowIndex.rows = QList<UserOrder>();
    QList<UserOrder> updated;
    updated.reserve(changes.size());
    for (auto &[place, next] : changes) {
        // Copied before the move, because reconcileRefunds() needs the new rows by themselves.
        updated.append(next);
        merged[place] = std::move(next);
    }
    reconcileRefunds(updated);
    _paymentDetail = OrvikUserDetail::withPayments(snapshot, std::move(merged), total);
    if (indexed) {
        // The same ids in the same places: the index carries over.
        _rowIndex.rows = _paymentDetail->user.paymentRecords;
    }
    // Only the orders read again are released for a new refund; other unconfirmed ones stay
    // blocked.
    for (auto id = freshById.keyBegin(); id != freshById.keyEnd(); ++id)
        _unconfirmedRefunds.remove(*id);
    _refundError.reset();
    const QPointer<OrvikUserDetailViewModel> self(this);
    // The callback may end this view model, hence the test of `self` before notifying.
    if (after != before && _invalidateOverview)
        _invalidateOverview();
    if (self)
        _paymentNotifier->notifyListeners();
}

// Drops the receipt or outcome held for an order once the service's row reflects it; until then it
// keeps covering the row. Rows without either are passed over.
void OrvikUserDetailViewModel::reconcileRefunds(const QList<UserOrder> &rows)
{
    if (_refunds.isEmpty() && _recoveryOutcomes.isEmpty())
        return;
    for (const UserOrder &row : rows) {
        const QString &id = row.id.value();
        const auto receipt = _refunds.constFind(id);
        const auto outcome = _recoveryOutcomes.constFind(id);
        const bool hasReceipt = receipt != _refunds.cend();
        const bool hasOutcome = outcome != _recoveryOutcomes.cend();
        if (!hasReceipt && !hasOutcome)
            continue;
        const std::optional<qint64> revision = hasOutcome ? outcome->recoveryRevision : receipt->recoveryRevision;
        const QString &number = hasOutcome ? outcome->refundNo : receipt->refundNo;
        // The row as it was when the refund was asked for, the measure of whether anything has
        // moved since.
        const auto base = _baseOrders.constFind(id);
        const bool hasBase = base != _baseOrders.cend();
        // With a receipt at revision 3, a row at 3 or 4 has reached it and a row at 2 has not. A
        // revision missing on either side counts as not reached.
        const bool reached = revision && row.refundRecoveryRevision && *row.refundRecoveryRevision >= *revision;
        bool caughtUp = false;
        if (row.hasRefundState) {
            if (row.refundNo == number && row.refundStatus && reached) {
                caughtUp = true;
            } else if (!hasText(row.refundNo) && !row.refundPending && hasBase) {
                caughtUp = row.refundCent > base->refundCent
                           || (reached && base->refundRecoveryRevision
                               && *base->refundRecoveryRevision < *row.refundRecoveryRevision);
            }
        }
        // Without a revision to compare, a fully refunded order is proof enough, except against a
        // receipt whose status is MANUAL.
        if (!caughtUp && !revision && row.status == QStringLiteral("FULLY_REFUNDED"))
            caughtUp = !hasReceipt || receipt->status != manual;
        // `receipt`, `outcome` and `number` lead into the entries removed here and must not be
        // read afterwards; `id` belongs to the row and stays valid.
        if (caughtUp) {
            _refunds.remove(id);
            _recoveryOutcomes.remove(id);
            _baseOrders.remove(id);
        }
    }
}

// ---- status checks ----

void OrvikUserDetailViewModel::startRefundStatusChecks()
{
    if (disposed())
        return;
    // Calling this twice does no harm, as a second timer is refused while one is active.
    _refundChecksActive = true;
    scheduleRefundStatusCheck();
}

void OrvikUserDetailViewModel::stopRefundStatusChecks()
{
    // The number of checks made is kept, so a later start goes on with the delay already reached.
    _refundChecksActive = false;
    invalidateRefundUpdates();
}

// Arms the next check only if nothing else is running, no payment error stands, the limit of
// checks is not used up and some shown row is still pending. Callers may therefore call it after
// any change without testing first.
void OrvikUserDetailViewModel::scheduleRefundStatusCheck()
{
    if (disposed() || !_refundChecksActive || _paymentsLoading || _paymentError || loading() || saving()
        || _refundTimer.active() || _refundRefreshGeneration || _refundCheckCount >= maximumRefundChecks
        || !shownDetail() || !anyShownRowPending())
        return;
    // The first check waits 5 s, the second 10, and from the sixth on it is 30.
    const auto delay = std::chrono::seconds(std::min(5 * (_refundCheckCount + 1), 30));
    _refundTimer = _scheduler.singleShot(delay, this, [this] { refundTimerFired(); });
}

void OrvikUserDetailViewModel::refundTimerFired()
{
    // A finished timer has to be cleared, or the active() test could hold off the next one.
    _refundTimer = {};
    if (disposed() || !_refundChecksActive)
        return;
    if (loading() || saving()) {
        scheduleRefundStatusCheck();
        return;
    }
    // Counted before the read, so failed checks use up the limit and lengthen the delay as well.
    ++_refundCheckCount;
    detach(refreshRefundRows(std::nullopt), "refund status check");
}

// The raised generation turns a running row read away when its reply comes, and clearing the
// marker lets a new read start without waiting for it.
void OrvikUserDetailViewModel::invalidateRefundUpdates()
{
    ++_refundGeneration;
    _refundRefreshGeneration.reset();
    _refundTimer.cancel();
    _refundTimer = {};
}

// ---- writes ----

QCoro::Task<bool> OrvikUserDetailViewModel::mutate(Action action)
{
    if (disposed() || saving())
        co_return false;
    const QPointer<OrvikUserDetailViewModel> self(this);
    // Rows requested before the write could arrive after it and show the state from before, so
    // that read is called off first.
    invalidateRefundUpdates();
    auto write = ResourceViewModel::mutate(std::move(action), false);
    const bool accepted = co_await std::move(write);
    if (!self)
        co_return accepted;
    scheduleRefundStatusCheck();
    co_return accepted;
}

// Carries out a plain refund or, with a batch id, a recovery prepared earlier. It collects what
// the checks and the later comparison need, lets runRefund() do the write through mutate(), then
// reads the affected rows again. None means that it was refused, failed or outlived the view
// model.
QCoro::Task<std::optional<OrvikOrderRefund>> OrvikUserDetailViewModel::refund(UserOrder order,
                                                                              AdminPassword password,
                                                                              std::optional<QString> batchId)
{
    auto run = std::make_shared<RefundRun>(RefundRun{.order = order, .password = std::move(password),
                                                     .batchId = batchId});
    const QString &id = order.id.value();
    if (const auto held = _recoveryPreviews.constFind(id); held != _recoveryPreviews.cend()) {
        run->preview = *held;
        for (const OrvikRefundRecoveryItem &item : held->items)
            run->previewOrders.insert(item.refundNo, item.orderId.value());
    }
    if (batchId) {
        // A batch must be the one held for this very order; a batch id alone is not enough.
        if (!run->preview || !canExecuteRecoveryPreview(order, *run->preview) || run->preview->batchId != *batchId
            || run->preview->orderId != order.id)
            co_return std::nullopt;
    } else if (!canRefundOrder(order) || canResumeRefund(order)) {
        // A refund that can be resumed is refused here: it has to go through
        // prepareRefundRecovery() and come back with a batch id.
        co_return std::nullopt;
    }
    // Taken before the write, so reconcileRefunds() can later tell the refund's effect from the
    // earlier state.
    if (const OrvikUserDetail *shown = shownDetail()) {
        run->rowsAtStart.reserve(shown->user.paymentRecords.size());
        for (const UserOrder &row : shown->user.paymentRecords)
            run->rowsAtStart.insert(row.id.value(), row);
    }

    const QPointer<OrvikUserDetailViewModel> self(this);
    Action action = [this, run] { return runRefund(run); };
    auto write = mutate(std::move(action));
    const bool accepted = co_await std::move(write);
    // The digits are no longer needed, whatever happened.
    run->password = AdminPassword(QString());
    if (!self || disposed())
        co_return std::nullopt;
    if (!accepted) {
        // A batch needs no such block, since runRefund() has marked it as submitted and the same
        // batch can be sent again.
        if (run->reachedService && !batchId) {
            // It may have been carried out all the same: no second refund
            // until the order's row has been read again.
            _unconfirmedRefunds.insert(id);
            QList<DomainId> ids{order.id};
            auto reread = refreshRefundRows(std::move(ids));
            co_await std::move(reread);
        }
        co_return std::nullopt;
    }
    // The polling delay starts again from 5 s for the new refund.
    _refundCheckCount = 0;
    QList<DomainId> ids{order.id};
    // A recovery may touch several orders. Those not shown at the start are left out, because
    // mergeRefundRows() fails when a wanted order is not in this user's list.
    if (run->receipt && run->receipt->recoveryBatch) {
        for (const OrvikRefundRecoveryOutcome &result : run->receipt->recoveryBatch->results) {
            if (run->rowsAtStart.contains(result.orderId.value()) && !ids.contains(result.orderId))
                ids.append(result.orderId);
        }
    }
    auto reread = refreshRefundRows(std::move(ids));
    co_await std::move(reread);
    if (!self || disposed())
        co_return std::nullopt;
    // Returned even if reading the rows again failed; that failure is kept in _refundError.
    co_return run->receipt;
}

QCoro::Task<> OrvikUserDetailViewModel::runRefund(std::shared_ptr<RefundRun> run)
{
    const QPointer<OrvikUserDetailViewModel> self(this);
    const UserOrder &order = run->order;
    if (run->batchId) {
        // An expired batch is stopped before sending, unless it was sent before: then its outcome
        // is open and the same batch has to go out again.
        if (run->preview->expired(_clock) && !canRetryRecoveryBatch(order))
            throw ApiFailure(QStringLiteral("退款恢复批次已过期，请刷新后重试"));
        // Marked before sending: a failure may still have restored the batch,
        // so the next attempt sends the same batch again.
        _submittedRecoveries.insert(order.id.value());
    }
    // Must be read before the password is moved into the request.
    const bool sent = run->password.isValid();
    std::optional<OrvikOrderRefund> answer;
    try {
        auto request = _repository->refundOrder(_userId, order.id, std::move(run->password), run->batchId);
        answer = co_await std::move(request);
    } catch (const ApiFailure &failure) {
        // When offline the request did not get through. Any other API failure, a refusal included,
        // counts as having reached the service.
        run->reachedService = sent && !failure.offline();
        throw;
    } catch (...) {
        run->reachedService = sent;
        throw;
    }
    // Set before the receipt is checked: a receipt that does not match still means the refund may
    // have been carried out.
    run->reachedService = true;
    if (!self)
        co_return;
    OrvikOrderRefund receipt = std::move(*answer);
    if (receipt.orderId != order.id)
        throw FormatFailure(QStringLiteral("退款回执与提交订单不一致"));
    if (run->batchId) {
        if (receipt.refundNo != run->preview->refundNo)
            throw FormatFailure(QStringLiteral("退款恢复回执与原退款单不一致"));
        const std::optional<OrvikRefundRecoveryBatch> &batch = receipt.recoveryBatch;
        // The answer must carry the confirmed batch id and as many results as the preview counted.
        // The loop then requires each refund number to lead to the order it had in the preview.
        bool matches = batch && batch->id == *run->batchId && batch->results.size() == run->preview->count;
        if (matches) {
            for (const OrvikRefundRecoveryOutcome &result : batch->results) {
                const auto mapped = run->previewOrders.constFind(result.refundNo);
                if (mapped == run->previewOrders.cend() || *mapped != result.orderId.value()) {
                    matches = false;
                    break;
                }
            }
        }
        if (!matches)
            throw FormatFailure(QStringLiteral("退款恢复回执与确认批次不一致"));
    }
    if (disposed())
        co_return;
    recordReceipt(*run, receipt);
    run->receipt = std::move(receipt);
}

// Lays an accepted receipt over the rows, with the row from the start as the base for reconciling.
// A plain refund stores the one receipt; a recovery also stores outcomes for the batch's other
// orders.
void OrvikUserDetailViewModel::recordReceipt(const RefundRun &run, const OrvikOrderRefund &receipt)
{
    const QString &id = run.order.id.value();
    // Keeps what is shown now available to shownDetail() if the other sources go away.
    _retainedDetail = data();
    if (!receipt.recoveryBatch) {
        _refunds.insert(id, receipt);
        if (const auto row = run.rowsAtStart.constFind(id); row != run.rowsAtStart.cend())
            _baseOrders.insert(id, *row);
        return;
    }
    // A row counts only if it still shows the refund number in question; after a change of number
    // the result no longer belongs to it.
    const auto shownWith = [this](const DomainId &orderId, const QString &refundNo) -> const UserOrder * {
        const UserOrder *row = currentOrder(orderId);
        return row && row->refundNo == refundNo ? row : nullptr;
    };
    const UserOrder *own = shownWith(run.order.id, receipt.refundNo);
    // A receipt at revision 4 does not replace a row already at 5. A row without a revision
    // accepts it.
    const bool applies = own && receipt.recoveryRevision
                         && (!own->refundRecoveryRevision || *own->refundRecoveryRevision <= *receipt.recoveryRevision);
    if (applies) {
        _refunds.insert(id, receipt);
        _recoveryOutcomes.remove(id);
        if (const auto row = run.rowsAtStart.constFind(id); row != run.rowsAtStart.cend())
            _baseOrders.insert(id, *row);
    }
    for (const OrvikRefundRecoveryOutcome &result : receipt.recoveryBatch->results) {
        const QString &other = result.orderId.value();
        const UserOrder *row = shownWith(result.orderId, result.refundNo);
        const auto atStart = run.rowsAtStart.constFind(other);
        if (!row || atStart == run.rowsAtStart.cend())
            continue;
        // The order's own receipt is already in place and says more than its outcome in the batch.
        if (other == id && applies)
            continue;
        // Only refunds set going again are laid over the row; for other results the row has to be
        // read again.
        if (result.outcome != QStringLiteral("RESTORED") || !isInFlight(result.status))
            continue;
        // An outcome older than the row is skipped; if either side has no revision, it is
        // accepted.
        if (result.recoveryRevision && row->refundRecoveryRevision
            && *result.recoveryRevision < *row->refundRecoveryRevision)
            continue;
        _recoveryOutcomes.insert(other, result);
        // Outcome and receipt must not both speak for the order, so the older receipt goes.
        _refunds.remove(other);
        _baseOrders.insert(other, *atStart);
    }
    // The batch is settled. Removing both entries ends canRetryRecoveryBatch() for this order.
    _recoveryPreviews.remove(id);
    _submittedRecoveries.remove(id);
}

QCoro::Task<std::optional<OrvikRefundRecoveryPreview>>
OrvikUserDetailViewModel::prepareRefundRecovery(UserOrder order, AdminPassword password)
{
    const auto held = _recoveryPreviews.constFind(order.id.value());
    if (held != _recoveryPreviews.cend()) {
        const bool retry = canRetryRecoveryBatch(order);
        // The held preview is given out again while it has not expired and names the current
        // refund. A batch already submitted is given out regardless of both, since a retry has to
        // use the same batch.
        if ((!held->expired(_clock) || retry) && (held->refundNo == refundNumber(order) || retry)
            && canExecuteRecoveryPreview(order, *held))
            co_return *held;
    }
    if (!canRefundOrder(order) || !canResumeRefund(order))
        co_return std::nullopt;
    auto run = std::make_shared<PreviewRun>(PreviewRun{.order = std::move(order), .password = std::move(password)});
    const QPointer<OrvikUserDetailViewModel> self(this);
    Action action = [this, run] { return runPrepare(run); };
    auto write = mutate(std::move(action));
    const bool accepted = co_await std::move(write);
    run->password = AdminPassword(QString());
    if (!self || !accepted || disposed())
        co_return std::nullopt;
    co_return run->preview;
}

// Asks the service for a recovery batch and stores it once it has proved usable: for this order,
// not empty, not expired and containing the order's own refund.
QCoro::Task<> OrvikUserDetailViewModel::runPrepare(std::shared_ptr<PreviewRun> run)
{
    const QPointer<OrvikUserDetailViewModel> self(this);
    auto request = _repository->previewRefundRecovery(_userId, run->order.id, std::move(run->password));
    OrvikRefundRecoveryPreview preview = co_await std::move(request);
    if (!self)
        co_return;
    if (preview.orderId != run->order.id)
        throw FormatFailure(QStringLiteral("退款恢复批次与所选订单不一致"));
    if (preview.count == 0)
        throw ApiFailure(QStringLiteral("当前没有可恢复的退款单，请刷新后重试"));
    if (preview.expired(_clock))
        throw ApiFailure(QStringLiteral("退款恢复批次已过期，请刷新后重试"));
    // Both values must sit in the same item; the order under another refund number does not count.
    const bool holdsOrder = std::any_of(preview.items.cbegin(), preview.items.cend(), [&](const auto &item) {
        return item.orderId == run->order.id && item.refundNo == preview.refundNo;
    });
    if (!holdsOrder)
        throw FormatFailure(QStringLiteral("退款恢复批次缺少所选退款单"));
    if (disposed())
        co_return;
    _recoveryPreviews.insert(run->order.id.value(), preview);
    run->preview = std::move(preview);
}

void OrvikUserDetailViewModel::discardUnsubmittedRecoveryPreview(const UserOrder &order)
{
    // A submitted preview stays, because sending the same batch again depends on it.
    if (!_submittedRecoveries.contains(order.id.value()))
        _recoveryPreviews.remove(order.id.value());
}

// ---- related view models ----

OrvikUserDetailViewModel *OrvikUserDetailViewModel::another(DomainId userId) const
{
    // Hands on the repository, rights, callbacks, scheduler and clock, so the other user's loads
    // and refunds report to the same places as this one's.
    return new OrvikUserDetailViewModel(_repository, std::move(userId), _canRead, _canWrite, _onUserLoaded,
                                        _invalidateOverview, _scheduler, _clock);
}

OrvikUserInviteesViewModel *OrvikUserDetailViewModel::invitees() const
{
    return new OrvikUserInviteesViewModel(_repository, _userId, _canRead);
}

QCoro::Task<> OrvikUserDetailViewModel::refreshAfterAiSubmission()
{
    if (_invalidateOverview)
        _invalidateOverview();
    return refresh();
}

void OrvikUserDetailViewModel::dispose()
{
    // Comes first, so no timer or row read is left to act on the state cleared below; the raised
    // generation does the same for a running load.
    stopRefundStatusChecks();
    ++_detailGeneration;
    _recoveryPreviews.clear();
    _paymentNotifier->dispose();
    ResourceViewModel::dispose();
}

} // namespace quorvine::analytics
