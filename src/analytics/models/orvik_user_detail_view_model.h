#pragma once

#include "analytics/data/orvik_order_refund.h"
#include "analytics/data/orvik_refund_recovery_preview.h"
#include "analytics/data/orvik_user_detail.h"
#include "analytics/data/repositories/orvik_users_repository.h"
#include "foundation/admin_password.h"
#include "foundation/async/scheduler.h"
#include "foundation/change_notifier.h"
#include "foundation/domain_id.h"
#include "foundation/view_models/resource_view_model.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvine::analytics {

class OrvikUserInviteesViewModel;

//! The state behind one user's detail: the detail, every payment order when
//! the detail embeds fewer than the user has, and the refunds of those orders
//! (plain refunds, recovery batches for stuck ones, receipts and batch
//! outcomes held until the service rows catch up, and timed re-reads of the
//! orders whose refund is in flight).
//!
//! The dialog calls `startRefundStatusChecks` then `refresh` when it opens and
//! `stopRefundStatusChecks` when it closes or hides behind another detail;
//! its opener then disposes the view model.
class OrvikUserDetailViewModel final : public foundation::ResourceViewModel<OrvikUserDetail>
{
    Q_OBJECT

public:
    using UserLoaded = std::function<void(const OrvikUser &)>;
    using Callback = std::function<void()>;

    static constexpr int maximumRefundChecks = 12;

    //! `onUserLoaded` receives the user of every successful load;
    //! `invalidateOverview` marks the users overview stale. Either may be
    //! empty. `scheduler` and `clock` must outlive the view model.
    OrvikUserDetailViewModel(std::shared_ptr<OrvikUsersRepository> repository, foundation::DomainId userId,
                             bool canRead, bool canWrite, UserLoaded onUserLoaded, Callback invalidateOverview,
                             foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                             const foundation::Clock &clock = foundation::Clock::system(), QObject *parent = nullptr);
    ~OrvikUserDetailViewModel() override;

    const foundation::DomainId &userId() const { return _userId; }
    bool canRead() const { return _canRead; }
    bool canWrite() const { return _canWrite; }

    //! The detail rebuilt with every payment order (or refreshed refund rows),
    //! else the loaded one, else the one kept while a refund is pending.
    std::optional<OrvikUserDetail> data() const override;
    //! Notifies when the payment rows, `paymentsLoading`, `paymentError` or
    //! `refundError` change; the view model's own notifier covers the rest.
    foundation::ChangeNotifier &paymentNotifier() const { return *_paymentNotifier; }
    bool paymentsLoading() const { return _paymentsLoading; }
    const std::optional<QString> &paymentError() const { return _paymentError; }
    const std::optional<QString> &refundError() const { return _refundError; }

    QCoro::Task<> refresh() override;
    //! Invalidates the overview, then reloads.
    QCoro::Task<> refreshAfterAiSubmission();

    void startRefundStatusChecks();
    void stopRefundStatusChecks();

    // The refund of `order` as the console sees it: a recorded batch outcome
    // first, then a recorded receipt, then the shown row.
    std::optional<QString> refundStatus(const UserOrder &order) const;
    std::optional<QString> refundNumber(const UserOrder &order) const;
    std::optional<QString> refundFailureCode(const UserOrder &order) const;
    std::optional<QString> refundFailureMessage(const UserOrder &order) const;
    std::optional<QString> refundAttemptStatus(const UserOrder &order) const;
    bool isRefundPending(const UserOrder &order) const;
    bool isRefundUnknown(const UserOrder &order) const;
    bool canResumeRefund(const UserOrder &order) const;
    bool canRetryRecoveryBatch(const UserOrder &order) const;
    //! Whether the refund action of `order` is available now. False after a
    //! plain refund of the order failed once it reached the service, until
    //! the order's row has been read again.
    bool canRefundOrder(const UserOrder &order) const;
    bool canExecuteRecoveryPreview(const UserOrder &order, const OrvikRefundRecoveryPreview &preview) const;
    std::optional<OrvikRefundRecoveryPreview> recoveryPreview(const UserOrder &order) const;
    std::optional<OrvikOrderRefund> refundReceipt(const foundation::DomainId &orderId) const;

    //! A plain refund without `batchId`, else the confirmation of the held
    //! recovery batch. The password is wiped when the call ends. None when
    //! refused or failed; a failure is the error text.
    QCoro::Task<std::optional<OrvikOrderRefund>> refund(UserOrder order, foundation::AdminPassword password,
                                                        std::optional<QString> batchId);
    //! The held recovery batch of `order` when still usable, else a new one
    //! from the service, held for the order.
    QCoro::Task<std::optional<OrvikRefundRecoveryPreview>> prepareRefundRecovery(UserOrder order,
                                                                                  foundation::AdminPassword password);
    //! Drops the held preview unless its batch was sent.
    void discardUnsubmittedRecoveryPreview(const UserOrder &order);

    //! The one write at a time: stops the running row refresh and timer,
    //! never reloads the detail afterwards, then tries to arm a check.
    QCoro::Task<bool> mutate(Action action);

    //! A view model of another user (the inviter) made like this one; the
    //! caller owns it.
    OrvikUserDetailViewModel *another(foundation::DomainId userId) const;
    //! The invitees of this user; the caller owns it.
    OrvikUserInviteesViewModel *invitees() const;

    void dispose() override;

protected:
    QCoro::Task<OrvikUserDetail> fetch() override;

private:
    struct RefundRun;
    struct PreviewRun;

    const OrvikUserDetail *shownDetail() const;
    const QList<UserOrder> *indexedRows() const;
    const UserOrder *currentOrder(const foundation::DomainId &orderId) const;
    const UserOrder *currentOrder(const UserOrder &order) const;
    const UserOrder &rowInForce(const UserOrder &order) const;
    bool anyShownRowPending() const;
    bool idleForRefunds(const UserOrder &order) const;

    QCoro::Task<> readPayments(OrvikUserDetail detail, quint64 generation);
    QCoro::Task<> refreshRefundRows(std::optional<QList<foundation::DomainId>> orderIds);
    void mergeRefundRows(OrvikUserDetail snapshot, const QList<UserOrder> &fresh,
                         const QSet<QString> &wanted);
    void reconcileRefunds(const QList<UserOrder> &rows);
    void scheduleRefundStatusCheck();
    void refundTimerFired();
    void invalidateRefundUpdates();
    QCoro::Task<> runRefund(std::shared_ptr<RefundRun> run);
    void recordReceipt(const RefundRun &run, const OrvikOrderRefund &receipt);
    QCoro::Task<> runPrepare(std::shared_ptr<PreviewRun> run);

    std::shared_ptr<OrvikUsersRepository> _repository;
    foundation::DomainId _userId;
    bool _canRead;
    bool _canWrite;
    UserLoaded _onUserLoaded;
    Callback _invalidateOverview;
    foundation::Scheduler &_scheduler;
    const foundation::Clock &_clock;

    QHash<QString, OrvikOrderRefund> _refunds;
    QHash<QString, OrvikRefundRecoveryOutcome> _recoveryOutcomes;
    QHash<QString, UserOrder> _baseOrders;
    QHash<QString, OrvikRefundRecoveryPreview> _recoveryPreviews;
    QSet<QString> _submittedRecoveries;
    //! Plain refunds that failed after reaching the service: they may have
    //! been carried out, so the order waits for its row to be read again.
    QSet<QString> _unconfirmedRefunds;
    std::optional<OrvikUserDetail> _retainedDetail;
    std::optional<OrvikUserDetail> _paymentDetail;
    foundation::ChangeNotifier *_paymentNotifier;
    bool _paymentsLoading = false;
    std::optional<QString> _paymentError;
    std::optional<QString> _refundError;
    quint64 _detailGeneration = 0;
    quint64 _refundGeneration = 0;
    std::optional<quint64> _refundRefreshGeneration;
    foundation::ScheduledCall _refundTimer;
    bool _refundChecksActive = false;
    int _refundCheckCount = 0;

    // Index of the shown rows by order id, rebuilt when the shown list is
    // another one (lists are replaced, never changed in place). It shares the
    // indexed list, so no other list can take its place in memory.
    struct RowIndex
    {
        QList<UserOrder> rows;
        bool built = false;
        //! No order id appears twice.
        bool unique = false;
        QHash<QString, qsizetype> positions;
    };
    mutable RowIndex _rowIndex;
};

} // namespace quorvine::analytics
