#pragma once

#include "marketing/data/kol_withdraw_request.h"
#include "marketing/ui/withdrawals/withdrawal_record_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedWidget;

namespace quorvine::foundation {
class AppButton;
class ManagementTable;
} // namespace quorvine::foundation

namespace quorvine::marketing {

class MarketingWithdrawRequestsViewModel;

//! The withdrawal requests of one KOL with the decision of each pending one
//! (approve, or reject with a reason, both after the administrator
//! password). It starts its view model when made and ends it when it goes.
class WithdrawRequestsDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 900;
    static constexpr int maximumHeight = 560;
    static constexpr int windowMargin = 80;

    //! `files` serve the payout records opened from paid requests.
    WithdrawRequestsDialog(MarketingWithdrawRequestsViewModel *model, QSize window, WithdrawalRecordFiles files = {},
                           QWidget *parent = nullptr);
    ~WithdrawRequestsDialog() override;

    foundation::ManagementTable *table() const { return _table; }

    //! "^1[3-9][0-9]{9}$": a mainland mobile number.
    static bool isMobileNumber(const QString &account);
    //! "微信", "支付宝", "银行" or the code itself.
    static QString channelLabel(const QString &channel);

private:
    void sync();
    void syncTable();
    QWidget *actionsCell(const KolWithdrawRequest &request);

    static QCoro::Task<> decide(QPointer<WithdrawRequestsDialog> self, KolWithdrawRequest request, bool approve,
                                std::optional<QString> reason);
    static QCoro::Task<> reject(QPointer<WithdrawRequestsDialog> self, KolWithdrawRequest request);

    QPointer<MarketingWithdrawRequestsViewModel> _model;
    WithdrawalRecordFiles _files;
    QStackedWidget *_body = nullptr;
    QWidget *_loading = nullptr;
    foundation::AppButton *_retry = nullptr;
    foundation::ManagementTable *_table = nullptr;
};

//! Opens the requests dialog over `context`; completes when it has closed
//! and the view model has been ended.
QCoro::Task<> showWithdrawRequests(QWidget *context, MarketingWithdrawRequestsViewModel *model,
                                   WithdrawalRecordFiles files = {});

//! Asks for the reason of a rejection: the trimmed reason, or none when the
//! operator cancelled.
QCoro::Task<std::optional<QString>> askRejectReason(QWidget *context);

} // namespace quorvine::marketing
