#pragma once

#include "foundation/components/preview/file_preview_item.h"
#include "foundation/network/file_downloader.h"
#include "marketing/data/kol_withdraw_request.h"
#include "marketing/data/kol_withdrawal_detail.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedWidget;
class QLabel;
class QVBoxLayout;

namespace quorvine::marketing {

class MarketingWithdrawRequestsViewModel;

//! What the payout record needs to show and save its proof screenshots.
struct WithdrawalRecordFiles
{
    //! Fetches a screenshot the operator downloads.
    foundation::FileDownloaderOptions downloads = foundation::FileDownloaderOptions();
    //! Saves a downloaded file (suggested name, bytes) → saved; none: the
    //! screenshots open in no viewer.
    std::function<QCoro::Task<bool>(QString name, QByteArray bytes)> save;
};

//! The read-only payout record of a paid request, with its proof
//! screenshots; a screenshot opens the viewer at that screenshot.
class WithdrawalRecordDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 480;

    WithdrawalRecordDialog(MarketingWithdrawRequestsViewModel *model, KolWithdrawRequest request,
                           WithdrawalRecordFiles files, QWidget *parent = nullptr);

    //! The preview item of the screenshot at `url`, position `number` from 1.
    static foundation::FilePreviewItem screenshotItem(const QString &url, int number,
                                                      foundation::FileDownloaderOptions downloads);

    //! Reads the record again.
    void reload();

private:
    void showRecord(const KolWithdrawalDetail &detail);
    void showFailure(const QString &message);
    QWidget *thumbnail(const QList<foundation::FilePreviewItem> &items, int index, const QString &url);

    static QCoro::Task<> read(QPointer<WithdrawalRecordDialog> self, quint64 generation);
    static QCoro::Task<> preview(QPointer<WithdrawalRecordDialog> self, QList<foundation::FilePreviewItem> items,
                                 int index);

    QPointer<MarketingWithdrawRequestsViewModel> _model;
    KolWithdrawRequest _request;
    WithdrawalRecordFiles _files;
    QStackedWidget *_body = nullptr;
    QLabel *_failure = nullptr;
    QWidget *_record = nullptr;
    quint64 _generation = 0;
};

QCoro::Task<> showWithdrawalRecord(QWidget *context, MarketingWithdrawRequestsViewModel *model,
                                   KolWithdrawRequest request, WithdrawalRecordFiles files);

} // namespace quorvine::marketing
