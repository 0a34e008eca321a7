/*
 * Shows one KOL's withdrawal requests and carries out the operator's decisions on them. The
 * constructor lays out a stack of three pages, and sync() picks one from the view model's state
 * when the model signals a change. syncTable() then rebuilds the table options from a copy of the
 * requests, and actionsCell() fills the last column by status. A rejection asks for its reason
 * before it joins approval in decide(), which asks for the administrator password and hands the
 * decision to the model. The coroutines hold guarded pointers and check them again after a wait,
 * because the dialog can close meanwhile.
 */
#include "marketing/ui/withdrawals/withdraw_requests_dialog.h"

#include "foundation/admin_password.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/ui/app_palette.h"
#include "marketing/models/marketing_withdraw_requests_view_model.h"
#include "marketing/ui/marketing_surface.h"
#include "marketing/ui/marketing_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

namespace quorvine::marketing {

using namespace foundation;

namespace {

const QString alipay = QStringLiteral("ALIPAY");

// Joins the prefix and the request's id, so widgets of different rows get different object names.
// The prefix is read as Latin-1.
QString keyOf(const char *prefix, const KolWithdrawRequest &request)
{
    return QString::fromLatin1(prefix) + request.id.value();
}

QWidget *plainText(const QString &text, const QString &key)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(key);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Waits for the dialog to close and drops its result, since the decisions are made inside the
// dialog and not by how it closes.
QCoro::Task<> shownUntilClosed(QWidget *context, WithdrawRequestsDialog *dialog)
{
    AppDialogSettings settings;
    settings.key = QStringLiteral("marketing-withdraw-requests-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    co_await std::move(waiting);
}

} // namespace

WithdrawRequestsDialog::WithdrawRequestsDialog(MarketingWithdrawRequestsViewModel *model, QSize window,
                                               WithdrawalRecordFiles files, QWidget *parent)
    : QWidget(parent)
    , _model(model)
    , _files(std::move(files))
{
    setObjectName(QStringLiteral("marketing-withdraw-requests-dialog"));
    // The callbacks below capture this guarded pointer instead of `this`, so one that runs after
    // the dialog has been destroyed does nothing.
    const QPointer<WithdrawRequestsDialog> self(this);
    auto *header = new AppDialogHeader(QStringLiteral("提现申请-") + (model ? model->kol().nickname : QString()),
                                       [self] {
                                           if (self)
                                               closeAppDialog(self);
                                       });

    // sync() selects the pages by index, so the order in which they are added matters: 0 is the
    // spinner, 1 the retry button and 2 the table.
    _body = new QStackedWidget;
    _loading = new QWidget;
    _loading->setAccessibleName(QStringLiteral("正在加载"));
    auto *centre = new QVBoxLayout(_loading);
    auto *spinner = new AppSpinner;
    spinner->setObjectName(QStringLiteral("withdraw-requests-loading"));
    spinner->setDiameter(36);
    spinner->setColor(AppPalette::of(this).colors.primary);
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    _body->addWidget(_loading);

    auto *retryBox = new QWidget;
    auto *retryColumn = new QVBoxLayout(retryBox);
    // The button is made without text; sync() writes the error message into it before showing its
    // page.
    _retry = AppButton::textButton(QString(), QStringLiteral("primary"));
    _retry->setObjectName(QStringLiteral("withdraw-requests-retry"));
    _retry->setOnPressed([self] {
        if (self && self->_model)
            detach(self->_model->load(), "withdraw requests retry");
    });
    retryColumn->addWidget(_retry, 0, Qt::AlignCenter);
    _body->addWidget(retryBox);

    _table = new ManagementTable;
    _table->setObjectName(QStringLiteral("withdraw-requests-table"));
    _body->addWidget(tableAtTop(_table));

    placeOnSurface(this, header, _body, window, {maximumWidth, maximumHeight}, windowMargin);

    if (_model) {
        // Connected before start(), so that a change signalled while the first load is being
        // started is not missed.
        connect(_model, &ChangeNotifier::changed, this, [this] { sync(); });
        detach(_model->start(), "withdraw requests load");
    }
    // Brings the pages in line with the model's state at once, without waiting for a signal.
    // Without a model this returns early and the spinner page stays.
    sync();
}

WithdrawRequestsDialog::~WithdrawRequestsDialog()
{
    // Closing the dialog ends its view model.
    endViewModel(_model);
}

bool WithdrawRequestsDialog::isMobileNumber(const QString &account)
{
    // Compiled once and reused, as syncTable() tests the accounts on each rebuild. "13800000000"
    // matches; "12800000000" does not, because its second digit is outside 3 to 9, and neither
    // does a number with spaces or a country prefix.
    static const QRegularExpression mobile(QStringLiteral("^1[3-9][0-9]{9}$"));
    return mobile.match(account).hasMatch();
}

QString WithdrawRequestsDialog::channelLabel(const QString &channel)
{
    // Two codes share this label, so the text cannot be turned back into a code.
    if (channel == QLatin1String("WXPAY") || channel == QLatin1String("WECHAT"))
        return QStringLiteral("微信");
    if (channel == alipay)
        return QStringLiteral("支付宝");
    if (channel == QLatin1String("BANK"))
        return QStringLiteral("银行");
    return channel;
}

// Chooses the page to show. The order of the checks decides what wins: a first load, then an
// error, then the table.
void WithdrawRequestsDialog::sync()
{
    if (!_model)
        return;
    // The spinner appears only while there are no rows. A reload over rows already present goes on
    // to the checks below, so the table can stay visible.
    if (_model->loading() && _model->requests().isEmpty()) {
        _body->setCurrentIndex(0);
        return;
    }
    // An error replaces the table even when the model still holds rows; the button then shows the
    // message followed by the invitation to retry.
    if (const std::optional<QString> &error = _model->error()) {
        _retry->setText(*error + QStringLiteral("，点击重试"));
        _body->setCurrentIndex(1);
        return;
    }
    _body->setCurrentIndex(2);
    syncTable();
}

void WithdrawRequestsDialog::syncTable()
{
    // The callbacks below capture this copy, so their row numbers keep matching the rows that were
    // counted here even if the model's list changes before the table is next rebuilt.
    const QList<KolWithdrawRequest> requests = _model->requests();
    // Both tests are true for an empty list, so an empty table gets the headings for Alipay mobile
    // numbers. If all rows are Alipay but one account is an e-mail address, the heading becomes
    // "支付宝账号"; a single "BANK" row turns it into the general "收款账号".
    const bool allAlipay = std::all_of(requests.begin(), requests.end(),
                                       [](const KolWithdrawRequest &request) { return request.paymentChannel == alipay; });
    const bool allMobile = std::all_of(requests.begin(), requests.end(), [](const KolWithdrawRequest &request) {
        return isMobileNumber(request.payeeAccount);
    });

    ManagementTableOptions options;
    options.headers = {QStringLiteral("申请时间"),
                       allAlipay ? (allMobile ? QStringLiteral("支付宝手机号") : QStringLiteral("支付宝账号"))
                                 : QStringLiteral("收款账号"),
                       allAlipay ? QStringLiteral("支付宝真实姓名") : QStringLiteral("收款人姓名"),
                       QStringLiteral("本次提现金额（元）"), QStringLiteral("操作")};
    // The columns must stay in the order of the headers above and of the cases in the cell builder
    // below. The text callbacks index the list without a range check, so they rely on rows from 0
    // up to rowCount - 1.
    options.columns = {
        TableColumn::fixed(150),
        TableColumn::flexible(120, std::numeric_limits<qreal>::infinity(),
                              [requests](int row) -> std::optional<QString> { return requests.at(row).payeeAccount; }),
        TableColumn::flexible(64, 320,
                              [requests](int row) -> std::optional<QString> { return requests.at(row).payeeName; }),
        TableColumn::flexible(64, 320,
                              [requests](int row) -> std::optional<QString> { return requests.at(row).amount; }),
        TableColumn::fixed(172),
    };
    options.rowCount = int(requests.size());
    // Rows are taller in a mixed table, where the account cell also carries the channel label.
    options.rowHeight = allAlipay ? 50 : 64;
    // Index 4 is the actions column.
    options.columnPadding.insert(4, QMargins(4, 0, 4, 0));
    options.rowKey = [requests](int row) { return keyOf("withdraw-request-", requests.at(row)); };
    const QPointer<MarketingWithdrawRequestsViewModel> model(_model);
    // Dims the requests that are no longer pending. The status is asked of the model at the time
    // of the call, not taken from the copied request, and no row is dimmed once the model is gone.
    options.rowDimmed = [model, requests](int row) {
        return model && model->statusOf(requests.at(row)) != WithdrawRequestStatus::Pending;
    };
    const QPointer<WithdrawRequestsDialog> self(this);
    options.cellBuilder = [self, requests, allAlipay](int row, int column) -> QWidget * {
        if (!self || row < 0 || row >= requests.size())
            return nullptr;
        const KolWithdrawRequest &request = requests.at(row);
        switch (column) {
        case 0:
            return new TableValue(marketingTime(request.requestedAt));
        case 1:
            // The channel is named only when the rows differ in it or use another one than Alipay;
            // otherwise the heading already says it.
            return new TableValue(request.payeeAccount, allAlipay ? std::nullopt
                                                                  : std::optional<QString>(channelLabel(
                                                                        request.paymentChannel)));
        case 2:
            return new TableValue(request.payeeName);
        case 3:
            return new TableValue(request.amount);
        case 4:
            return self->actionsCell(request);
        default:
            return nullptr;
        }
    };
    _table->setOptions(std::move(options));
}

// Builds the last cell of a row by the request's current status: two buttons while pending, a link
// to the payout record once paid, and plain text for the other states.
QWidget *WithdrawRequestsDialog::actionsCell(const KolWithdrawRequest &request)
{
    const QPointer<WithdrawRequestsDialog> self(this);
    // Taken when the cell is built. During a decision or a load the pending rows' buttons get no
    // handler, which keeps a second decision from being started from them.
    const bool busy = _model->deciding() || _model->loading();
    switch (_model->statusOf(request)) {
    case WithdrawRequestStatus::Pending: {
        auto *cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addStretch(1);
        // canApprove() holds back approval alone; a request that cannot be approved can still be
        // rejected.
        const bool approvable = !busy && _model->canApprove(request);
        auto *approve = new ActionButton(QStringLiteral("打款"), approvable ? std::function<void()>([self, request] {
            if (self)
                detach(decide(self, request, true, std::nullopt), "withdraw approve");
        })
                                                                          : std::function<void()>(),
                                         QStringLiteral("primary"));
        approve->setObjectName(keyOf("withdraw-request-approve-", request));
        auto *rejectButton = new ActionButton(QStringLiteral("驳回"), !busy ? std::function<void()>([self, request] {
            if (self)
                detach(reject(self, request), "withdraw reject");
        })
                                                                             : std::function<void()>(),
                                              QStringLiteral("danger"));
        rejectButton->setObjectName(keyOf("withdraw-request-reject-", request));
        row->addWidget(approve);
        row->addWidget(rejectButton);
        row->addStretch(1);
        return cell;
    }
    case WithdrawRequestStatus::Withdrawn: {
        AppButton *view = AppButton::textButton(QStringLiteral("已打款"), QStringLiteral("primary"));
        view->setObjectName(keyOf("withdraw-request-view-", request));
        view->setToolTip(QStringLiteral("查看打款详情"));
        // The record dialog reads through the same model, so the model is checked as well as the
        // dialog before opening it.
        view->setOnPressed([self, request] {
            if (self && self->_model)
                detach(showWithdrawalRecord(self, self->_model, request, self->_files), "withdrawal record");
        });
        return view;
    }
    case WithdrawRequestStatus::Paying:
        return plainText(QStringLiteral("打款中..."), keyOf("withdraw-request-state-", request));
    case WithdrawRequestStatus::Rejected:
        return plainText(QStringLiteral("已驳回"), keyOf("withdraw-request-state-", request));
    case WithdrawRequestStatus::Failed:
        return plainText(QStringLiteral("打款失败"), keyOf("withdraw-request-state-", request));
    }
    // Reached only by a status value that none of the cases names.
    return nullptr;
}

// Asks for the reason, then goes on to decide() for the password and the write. The request is
// taken by value because the coroutine outlives the click that started it.
QCoro::Task<> WithdrawRequestsDialog::reject(QPointer<WithdrawRequestsDialog> self, KolWithdrawRequest request)
{
    if (!self)
        co_return;
    auto asking = askRejectReason(self);
    std::optional<QString> reason = co_await std::move(asking);
    // No reason means that the operator cancelled. The dialog itself may also have gone while the
    // question was open, and it is needed as the context of the password dialog.
    if (!reason || !self)
        co_return;
    auto deciding = decide(self, std::move(request), false, std::move(reason));
    co_await std::move(deciding);
}

// The common end of approval and rejection. Approval passes no reason; a rejection arrives here
// with a non-empty one.
QCoro::Task<> WithdrawRequestsDialog::decide(QPointer<WithdrawRequestsDialog> self, KolWithdrawRequest request,
                                             bool approve, std::optional<QString> reason)
{
    if (!self || !self->_model)
        co_return;
    auto asking = showAdminPasswordDialog(self);
    std::optional<QString> digits = co_await std::move(asking);
    // Both pointers were checked before the password dialog, but either object can disappear while
    // it is open, so they are checked again before the write.
    if (!digits || !self || !self->_model)
        co_return;
    auto deciding = self->_model->decide(std::move(request), approve, AdminPassword(std::move(*digits)),
                                         std::move(reason));
    // The model reports a failure as text, and no value means success. The rows are not refreshed
    // here; they follow the model's change signal through sync().
    const std::optional<QString> failure = co_await std::move(deciding);
    if (failure && self) {
        try {
            AppToast::error(self, *failure);
        } catch (const std::exception &) {
            // Without a toast host there is nobody to tell.
        }
    }
}

QCoro::Task<std::optional<QString>> askRejectReason(QWidget *context)
{
    // Shared between this coroutine and the field's callback, so the text lives as long as either
    // still holds it.
    auto reason = std::make_shared<QString>();
    auto *header = new AppDialogHeader(QStringLiteral("驳回提现申请"), {});
    auto *cancel = new DialogActionButton(QStringLiteral("取消"), {}, QStringLiteral("default"), false);
    cancel->setObjectName(QStringLiteral("reject-reason-cancel"));
    auto *confirm = new DialogActionButton(QStringLiteral("确认驳回"), {}, QStringLiteral("danger"), false);
    confirm->setObjectName(QStringLiteral("reject-reason-confirm"));
    // The buttons are made before the field because its callback switches the confirm button's
    // handler. The guards turn late calls into no-ops instead of uses of a deleted button.
    const QPointer<DialogActionButton> confirmGuard(confirm);
    const QPointer<DialogActionButton> cancelGuard(cancel);
    cancel->setOnPressed([cancelGuard] { closeAppDialog(cancelGuard, false); });

    AppTextFieldOptions options;
    options.decoration.labelText = QStringLiteral("驳回原因");
    options.maxLength = 255;
    // Confirming is possible only with a reason that is not blank: "  late " is stored as "late"
    // and gives the button its handler, while three spaces trim to nothing and take the handler
    // away again.
    options.onChanged = [reason, confirmGuard](const QString &text) {
        *reason = text.trimmed();
        if (!confirmGuard)
            return;
        if (reason->isEmpty())
            confirmGuard->setOnPressed({});
        else
            confirmGuard->setOnPressed([confirmGuard] { closeAppDialog(confirmGuard, true); });
    };
    auto *field = new AppTextField(std::move(options));
    field->setObjectName(QStringLiteral("reject-reason-field"));
    // The reason starts empty, so the button starts without a handler too.
    confirm->setOnPressed({});

    auto *dialog = new AppAlertDialog(header, field, {cancel, confirm});
    dialog->setObjectName(QStringLiteral("reject-reason-dialog"));
    dialog->setMinimumWidth(400);
    // The reason field takes the focus once the dialog is shown.
    if (QLineEdit *edit = field->lineEdit())
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    AppDialogSettings settings;
    settings.key = QStringLiteral("reject-reason-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    const std::optional<bool> confirmed = co_await std::move(waiting);
    // Closing the dialog without a result counts as cancelling. The reason is checked as well, so
    // a caller never receives an empty one.
    if (!confirmed.value_or(false) || reason->isEmpty())
        co_return std::nullopt;
    co_return *reason;
}

// Makes sure the view model is ended on both the normal and the failing path, whether or not the
// dialog came to own that duty.
QCoro::Task<> showWithdrawRequests(QWidget *context, MarketingWithdrawRequestsViewModel *model,
                                   WithdrawalRecordFiles files)
{
    // The dialog's destructor can end the model before this coroutine resumes, so the plain
    // pointer must not be used after the wait.
    const QPointer<MarketingWithdrawRequestsViewModel> guard(model);
    try {
        // Without a context the size is invalid, and placeOnSurface() then gives the dialog a size
        // of 0x0.
        const QWidget *window = context ? context->window() : nullptr;
        auto *dialog = new WithdrawRequestsDialog(model, window ? window->size() : QSize(), std::move(files));
        auto shown = shownUntilClosed(context, dialog);
        co_await std::move(shown);
    } catch (...) {
        // The model is ended before the exception goes on to the caller, who would otherwise have
        // to do it.
        endViewModel(guard);
        throw;
    }
    // The dialog ended its model when it went; one it never took ends here.
    if (guard && !guard->disposed())
        endViewModel(guard);
}

} // namespace quorvine::marketing
