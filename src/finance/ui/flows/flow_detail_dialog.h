#pragma once

#include "finance/data/finance_flow.h"
#include "finance/data/finance_flow_summary.h"
#include "finance/ui/flows/proof_preview_tile.h"
#include "foundation/async/scheduler.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace quorvine::foundation {
class AppDialogHeader;
}

namespace quorvine::finance {

class FinanceDetailViewModel;

//! What the details dialog needs of its page.
struct FlowDetailSettings
{
    //! Whether the operator may write business flows now.
    std::function<bool()> canWrite{};
    //! The proof thumbnails' decoding and viewer.
    ProofViewerSettings viewer{};
    //! The raw data title's and the related menu's timers.
    foundation::Scheduler *scheduler = nullptr;
};

//! One income or expense flow, read-only: its fields, statuses, proofs and
//! people; its related records and back; the raw channel data behind a
//! five-tap title; "编辑" for an operator who may write. It shows the loaded
//! flow only while it is the selected record, and keeps its height while
//! the operator moves between records.
class FlowDetailDialog : public QWidget
{
    Q_OBJECT

public:
    FlowDetailDialog(FinanceDetailViewModel *detail, std::optional<FinanceFlowSummary> summary,
                     FlowDetailSettings settings, QWidget *parent = nullptr);

    //! The flow shown now: loaded and selected, else none.
    std::optional<FinanceFlow> shownFlow() const;
    //! The inner area's height kept since the first move, else none.
    std::optional<int> frozenHeight() const { return _frozenHeight; }

    void showRecord(const foundation::DomainId &id);
    void back();

    //! "复制失败，请重试" or the label and "已复制", while the dialog is shown.
    void copied(const QString &label, bool ok);

private:
    void sync();
    QWidget *buildContent(const FinanceFlow &flow);
    QWidget *buildSkeleton();
    void freeze();

    QPointer<FinanceDetailViewModel> _detail;
    std::optional<FinanceFlowSummary> _summary;
    FlowDetailSettings _settings;
    std::optional<int> _frozenHeight;
    QWidget *_inner = nullptr;
    QLabel *_title = nullptr;
    QWidget *_titleBox = nullptr;
    QStackedWidget *_body = nullptr;
    QWidget *_skeleton = nullptr;
    QWidget *_failure = nullptr;
    QLabel *_failureText = nullptr;
    QScrollArea *_content = nullptr;
    QString _contentId;
    QWidget *_editRow = nullptr;
};

//! Opens the details of `detail` (whose load the page has started) as an
//! ordinary dialog that a click outside closes. Completes with the flow when
//! "编辑" was chosen, else none.
QCoro::Task<std::optional<FinanceFlow>> showFinanceFlowDetail(QWidget *context, FinanceDetailViewModel *detail,
                                                              std::optional<FinanceFlowSummary> summary,
                                                              FlowDetailSettings settings);

} // namespace quorvine::finance
