#pragma once

#include "analytics/data/orvik_refund_recovery_preview.h"
#include "analytics/data/user_order.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorvine::analytics {

class OrvikUserDetailViewModel;

//! The refund action of the payment rows of one user detail: a plain refund
//! after the administrator password, or, for a stuck refund, the operator's
//! confirmation that its problem is dealt with, the password, a recovery
//! batch that is shown and confirmed, then the refund with that batch. One
//! flow at a time; every step after a dialog or request checks that the
//! detail is still open and, before sending, that the order may still be
//! refunded. The password lives only as long as the flow.
class OrderRefundFlow final : public QObject
{
    Q_OBJECT

public:
    //! `context` is the detail's content; the flow ends quietly once it is
    //! gone. `onSubmittingChanged` rebuilds the rows.
    OrderRefundFlow(OrvikUserDetailViewModel *model, QWidget *context, std::function<void()> onSubmittingChanged,
                    QObject *parent = nullptr);

    bool busy() const { return _busy; }
    //! Orders whose refund request is running.
    bool submitting(const QString &orderId) const { return _submitting.contains(orderId); }

    //! Runs the refund of `order`; nothing while another runs or when the
    //! order may not be refunded.
    QCoro::Task<> refund(UserOrder order);

    //! "退款异常" with `failure` and "是否已经解决该问题？": true for "是",
    //! false for "否", none when closed otherwise.
    static QCoro::Task<std::optional<bool>> confirmRecovery(QWidget *context, QString failure);
    //! The batch about to be restored, every refund of it with its order and
    //! amount, and until when it holds: true only for "确认恢复".
    static QCoro::Task<bool> confirmBatch(QWidget *context, OrvikRefundRecoveryPreview preview);
    //! The bodies of those two dialogs.
    static QWidget *recoveryDialog(const QString &failure);
    static QWidget *batchDialog(const OrvikRefundRecoveryPreview &preview);

private:
    QCoro::Task<> run(UserOrder order);
    bool mounted() const { return !_context.isNull(); }
    void setSubmitting(const QString &orderId, bool on);
    void errorToast(const QString &message);

    QPointer<OrvikUserDetailViewModel> _model;
    QPointer<QWidget> _context;
    std::function<void()> _onSubmittingChanged;
    bool _busy = false;
    QSet<QString> _submitting;
};

} // namespace quorvine::analytics
