/*
 * Runs a refund as a coroutine: refund() admits one at a time and run() walks through the dialogs,
 * the password and the request. What the model says about a stuck refund is captured before the
 * first dialog and compared with the preview fetched later, so a changed reason stops the flow.
 * The flow object, the model and the detail can vanish during a wait, so they are tested through
 * guarded pointers before use. The set of submitting orders changes around the request, and each
 * change calls back so that the rows redraw.
 */
#include "analytics/ui/user_detail/order_refund_flow.h"

#include "analytics/data/orvik_user_formats.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "analytics/ui/user_detail/refund_cell.h"
#include "foundation/admin_password.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace quorvine::analytics {

using namespace foundation;

namespace {

// None stays none and "  " becomes "", so a missing text and a blank one still compare as
// different in run().
std::optional<QString> trimmed(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
}

// Failure texts come in from outside; plain text format stops Qt from reading something like "<b>"
// in them as markup.
QLabel *plainLabel(const QString &text, QWidget *parent, bool wrap = true)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

//! A dialog body: header, then `body`'s lines, then the two answers.
QWidget *answerDialog(const QString &key, const QString &title, const QList<QWidget *> &lines,
                      const QString &noText, const QString &noKey, const QString &yesText, const QString &yesKey)
{
    // Created without a parent, so the caller owns the body until it hands it to a dialog.
    auto *content = new QWidget;
    content->setObjectName(key);
    content->setMaximumWidth(520);
    content->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and radius off the children, which a bare QWidget rule
    // would match too.
    content->setStyleSheet(QStringLiteral("QWidget#%1 { background: palette(base); border-radius: 8px; }").arg(key));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    // The header closes without an answer, so the awaiting side gets none, while the "no" button
    // below gives false. confirmRecovery() passes that difference on; confirmBatch() treats both
    // as a refusal.
    layout->addWidget(new AppDialogHeader(title, [content] { closeAppDialog(content); }, nullptr, content));
    layout->addSpacing(20);
    for (QWidget *line : lines) {
        // The lines arrive without a parent and belong to the dialog body from here on.
        line->setParent(content);
        layout->addWidget(line);
        layout->addSpacing(12);
    }
    layout->addSpacing(12);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *no = new AppButton(noText, QStringLiteral("default"), content);
    no->setObjectName(noKey);
    no->setOnPressed([content] { closeAppDialog(content, false); });
    auto *yes = new AppButton(yesText, QStringLiteral("primary"), content);
    yes->setObjectName(yesKey);
    yes->setOnPressed([content] { closeAppDialog(content, true); });
    row->addWidget(no);
    row->addSpacing(12);
    row->addWidget(yes);
    layout->addLayout(row);
    return content;
}

} // namespace

// Neither the model nor the context is owned; both are held as guarded pointers because either can
// be destroyed while a coroutine is suspended.
OrderRefundFlow::OrderRefundFlow(OrvikUserDetailViewModel *model, QWidget *context,
                                 std::function<void()> onSubmittingChanged, QObject *parent)
    : QObject(parent)
    , _model(model)
    , _context(context)
    , _onSubmittingChanged(std::move(onSubmittingChanged))
{
}

QWidget *OrderRefundFlow::recoveryDialog(const QString &failure)
{
    return answerDialog(QStringLiteral("refund-recovery-dialog"), QStringLiteral("退款异常"),
                        {plainLabel(failure, nullptr), plainLabel(QStringLiteral("是否已经解决该问题？"), nullptr)},
                        QStringLiteral("否"), QStringLiteral("refund-recovery-no"), QStringLiteral("是"),
                        QStringLiteral("refund-recovery-confirm"));
}

QCoro::Task<std::optional<bool>> OrderRefundFlow::confirmRecovery(QWidget *context, QString failure)
{
    QWidget *content = recoveryDialog(failure);
    AppDialogSettings settings;
    settings.key = QStringLiteral("refund-recovery-dialog");
    settings.insets = QMargins(20, 20, 20, 20);
    auto shown = showAppDialog<bool>(context, content, std::move(settings));
    co_return co_await std::move(shown);
}

QWidget *OrderRefundFlow::batchDialog(const OrvikRefundRecoveryPreview &preview)
{
    QList<QWidget *> lines;
    lines.append(plainLabel(QStringLiteral("本次将恢复 %1 笔退款，合计 %2")
                                .arg(preview.count)
                                .arg(userMoney(std::optional<qint64>(preview.amountCent))),
                            nullptr));
    auto *items = new QWidget;
    items->setObjectName(QStringLiteral("refund-recovery-batch-items"));
    auto *itemLines = new QVBoxLayout(items);
    itemLines->setContentsMargins(0, 0, 0, 0);
    for (const OrvikRefundRecoveryItem &item : std::as_const(preview.items))
        itemLines->addWidget(plainLabel(QStringLiteral("订单 %1 · 退款单 %2 · %3")
                                            .arg(item.orderId.value(), item.refundNo,
                                                 userMoney(std::optional<qint64>(item.amountCent))),
                                        items));
    // A long batch scrolls above 240 pixels, so the total, the expiry and the buttons stay in
    // view.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(items);
    scroll->setMaximumHeight(240);
    lines.append(scroll);
    lines.append(plainLabel(QStringLiteral("有效期至 ") + userTime(preview.expiresAt), nullptr));
    return answerDialog(QStringLiteral("refund-recovery-batch-dialog"), QStringLiteral("退款恢复批次"), lines,
                        QStringLiteral("取消"), QStringLiteral("refund-recovery-batch-cancel"), QStringLiteral("确认恢复"),
                        QStringLiteral("refund-recovery-batch-confirm"));
}

QCoro::Task<bool> OrderRefundFlow::confirmBatch(QWidget *context, OrvikRefundRecoveryPreview preview)
{
    QWidget *content = batchDialog(preview);
    AppDialogSettings settings;
    settings.key = QStringLiteral("refund-recovery-batch-dialog");
    settings.insets = QMargins(20, 20, 20, 20);
    auto shown = showAppDialog<bool>(context, content, std::move(settings));
    const std::optional<bool> answer = co_await std::move(shown);
    // Closing the dialog without an answer counts as a refusal.
    co_return answer.value_or(false);
}

QCoro::Task<> OrderRefundFlow::refund(UserOrder order)
{
    // No wait lies between this test and setting the flag, so a second click on the same thread
    // finds the flow busy.
    if (_busy || !_model || !_model->canRefundOrder(order))
        co_return;
    const QPointer<OrderRefundFlow> self(this);
    _busy = true;
    try {
        auto flow = run(std::move(order));
        co_await std::move(flow);
    } catch (...) {
        // The flag is cleared on an exception too, or this object would refuse later refunds. The
        // test comes first because the object may have died during the wait.
        if (self)
            _busy = false;
        throw;
    }
    if (self)
        _busy = false;
}

QCoro::Task<> OrderRefundFlow::run(UserOrder order)
{
    // These copies live in the coroutine frame and stay readable after this object is destroyed;
    // the members do not.
    const QPointer<OrderRefundFlow> self(this);
    const QPointer<OrvikUserDetailViewModel> model = _model;
    const bool recovery = model->canResumeRefund(order) || model->canRetryRecoveryBatch(order);
    // A batch held from an earlier attempt supplies the refund number and failure itself;
    // otherwise the model's records for the order do. The values below are the baseline for the
    // later comparison.
    const std::optional<OrvikRefundRecoveryPreview> held =
        model->canRetryRecoveryBatch(order) ? model->recoveryPreview(order) : std::nullopt;
    const std::optional<QString> refundNo = held ? std::optional<QString>(held->refundNo) : model->refundNumber(order);
    const std::optional<QString> failureCode = held ? held->failureCode : model->refundFailureCode(order);
    const std::optional<QString> failureMessage = held ? held->failureMessage : model->refundFailureMessage(order);

    if (recovery) {
        auto confirming = confirmRecovery(_context, RefundCell::failureText(failureMessage));
        const std::optional<bool> solved = co_await std::move(confirming);
        // `self` is tested before mounted(), which reads a member. Both false and none differ from
        // true, so "no" and closing end the flow alike. The order is asked about again since its
        // state may have changed while the dialog was open.
        if (!self || !model || !mounted() || solved != true || !model->canRefundOrder(order))
            co_return;
    }

    auto asking = showAdminPasswordDialog(_context);
    std::optional<QString> digits = co_await std::move(asking);
    if (!self || !model || !digits || digits->isEmpty() || !mounted() || !model->canRefundOrder(order))
        co_return;
    AdminPassword password(std::move(*digits));

    std::optional<QString> batchId;
    if (recovery) {
        // A duplicate goes to the preparation because the original is still needed for the refund,
        // where it is moved away.
        auto preparing = model->prepareRefundRecovery(order, password.duplicate());
        const std::optional<OrvikRefundRecoveryPreview> preview = co_await std::move(preparing);
        if (!self || !model || !mounted())
            co_return;
        // Without a preview nothing is sent; the model's error is shown if it has one.
        if (!preview) {
            if (model->error())
                errorToast(*model->error());
            co_return;
        }
        // Compares the fresh preview with what the operator was shown. Codes and messages are
        // trimmed, so "timeout " equals "timeout", while the refund number has to match exactly.
        const bool unchanged = preview->refundNo == refundNo && trimmed(preview->failureCode) == trimmed(failureCode)
                               && trimmed(preview->failureMessage) == trimmed(failureMessage);
        if (!unchanged) {
            // The batch has not been submitted yet, so it is dropped and the operator has to start
            // over from the reloaded reason.
            model->discardUnsubmittedRecoveryPreview(order);
            auto reload = model->refresh();
            co_await std::move(reload);
            if (self && mounted())
                AppToast::info(_context, QStringLiteral("退款失败原因已变化，请重新确认"));
            co_return;
        }
        // The batch may hold refunds of other orders: the operator sees it
        // whole before it is sent.
        auto confirming = confirmBatch(_context, *preview);
        const bool confirmed = co_await std::move(confirming);
        if (!self || !model || !mounted())
            co_return;
        if (!confirmed) {
            model->discardUnsubmittedRecoveryPreview(order);
            co_return;
        }
        // The confirmation may have stayed open for a while, so the model is asked once more about
        // this very preview before its batch id is used. A plain refund skips this block and sends
        // no batch id.
        if (!model->canExecuteRecoveryPreview(order, *preview))
            co_return;
        batchId = preview->batchId;
    }

    const QString id = order.id.value();
    auto sending = model->refund(order, std::move(password), batchId);
    setSubmitting(id, true);
    const std::optional<OrvikOrderRefund> receipt = co_await std::move(sending);
    if (!self)
        co_return;
    // The callback updates rows of the detail, so it runs only while that detail exists.
    if (mounted())
        setSubmitting(id, false);
    if (!mounted() || !model)
        co_return;
    if (!receipt) {
        if (model->error())
            errorToast(*model->error());
        co_return;
    }
    // A recovery batch ends here without a toast, as does a receipt that comes with a model error.
    // Of the remaining receipts only a rejected or canceled one is announced.
    if (model->error() || receipt->recoveryBatch)
        co_return;
    if (receipt->status == QLatin1String("REJECTED"))
        errorToast(QStringLiteral("退款已被拒绝"));
    else if (receipt->status == QLatin1String("CANCELED"))
        errorToast(QStringLiteral("退款已取消"));
}

void OrderRefundFlow::setSubmitting(const QString &orderId, bool on)
{
    // The set changes before the callback, because the rows read submitting() while they redraw.
    if (on)
        _submitting.insert(orderId);
    else
        _submitting.remove(orderId);
    if (_onSubmittingChanged)
        _onSubmittingChanged();
}

void OrderRefundFlow::errorToast(const QString &message)
{
    if (mounted())
        AppToast::error(_context, message);
}

} // namespace quorvine::analytics
