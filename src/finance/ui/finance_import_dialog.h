#pragma once

#include "finance/ui/finance_import_dialog_state.h"
#include "foundation/async/async_completion.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;

namespace quorvine::foundation {
class ActionButton;
class AppButton;
class AppProgressBar;
class InputErrorText;
class ListTooltip;
class SelectableRowsList;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FinanceImportFileButton;
class FinanceImportViewModel;
struct FinanceImportPlan;

//! The modal "批量导入收支" dialog over one import view model (owned by the
//! page, not by the dialog): the file pick before the import, the progress
//! while the job runs, the result after it, the problems of the picked files
//! and the question whether existing flows may be overwritten. It closes only
//! through its close control.
class FinanceImportDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 440;

    explicit FinanceImportDialog(FinanceImportViewModel *viewModel, QWidget *parent = nullptr);
    ~FinanceImportDialog() override;

    //! The overwrite question handed to the view model's upload: asks while
    //! the dialog is the current route, otherwise answers false at once.
    QCoro::Task<bool> confirmOverwrite(QList<qint64> indexes);
    //! Clears the pending question and answers it once.
    void answerOverwrite(bool answer);
    bool overwritePending() const { return _pending.has_value(); }

    //! The close control's procedure.
    QCoro::Task<> closeDialog();

    //! How often the widgets were brought up to date (for tests and the
    //! benchmark: a notification that moved nothing shown costs nothing).
    int syncCount() const { return _syncCount; }

    //! "第 3、5、9 行等 12 行记录已存在，是否覆盖导入？" for the pending entries.
    static QString overwritePrompt(const FinanceImportPlan &plan, const QList<qint64> &indexes);
    //! The entries past the first three: row label, "　", trade number.
    static QStringList overwriteTooltipLines(const FinanceImportPlan &plan, const QList<qint64> &indexes);
    //! Every pending entry's trade number, one per line.
    static QString overwriteTradeNumbers(const FinanceImportPlan &plan, const QList<qint64> &indexes);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void syncPickPage();
    void syncProgressPage();
    void syncDonePage();
    void copyTradeNumbers();
    void toast(const QString &message, bool failed);
    bool isCurrentRoute() const;
    QCoro::Task<> runUpload();
    QCoro::Task<> runChoose();
    QCoro::Task<> runTemplate();

    QPointer<FinanceImportViewModel> _viewModel;
    std::optional<QList<qint64>> _pending;
    std::optional<foundation::AsyncCompletion<bool>> _answer;
    std::optional<FinanceImportDialogState> _shown;
    int _syncCount = 0;

    foundation::ActionButton *_download;
    foundation::AppButton *_close;
    QStackedWidget *_body;
    FinanceImportFileButton *_fileButton;
    QLabel *_issues;
    foundation::SelectableRowsList *_issueRows;
    QLabel *_checking;
    QLabel *_overwrite;
    foundation::ListTooltip *_overwriteTooltip;
    QLabel *_progressNames;
    foundation::AppProgressBar *_progress;
    QLabel *_status;
    QLabel *_result;
    QLabel *_skippedTitle;
    foundation::SelectableRowsList *_skippedRows;
    QLabel *_unlinked;
    foundation::SelectableRowsList *_unlinkedRows;
    foundation::InputErrorText *_error;
    foundation::ActionButton *_upload;
    foundation::ActionButton *_overwriteCancel;
    foundation::ActionButton *_overwriteConfirm;
};

} // namespace quorvine::finance
