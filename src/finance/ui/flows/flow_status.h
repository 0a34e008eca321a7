#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace quorvine::finance {

struct FinanceFlowSummary;
struct FinanceQuery;

//! The three bookkeeping statuses of a flow, in display order: invoice
//! "开票", reimbursement "报销" and booking "入账" (read from the tax status).
enum class FlowStatus
{
    invoice,
    reimbursement,
    booking,
};

namespace flow_status {

inline constexpr FlowStatus all[] = {FlowStatus::invoice, FlowStatus::reimbursement, FlowStatus::booking};

//! The two-character word of `member`.
QString label(FlowStatus member);
//! The status of `flow` that `member` reads.
QString of(FlowStatus member, const FinanceFlowSummary &flow);
//! "待开票", "已开票", "无需开票", "开票未填写"; an unknown status as it came.
QString caption(FlowStatus member, const QString &status);
//! Like `caption`, but an empty status reads "开票未知".
QString displayCaption(FlowStatus member, const QString &status);
//! The members whose status on `flow` is not "NO_NEED".
QList<FlowStatus> visibleFor(const FinanceFlowSummary &flow);

} // namespace flow_status

//! Red of statuses still to be done: #D03030 on a light background (or in a
//! light workspace), else #FF8A8A.
QColor pendingColor(const QWidget *context, bool lightBackground = false);
//! Grey for "COMPLETED" (#666666 light, #B3B3B3 dark), else `pendingColor`.
QColor statusColor(const QWidget *context, const QString &status, bool lightBackground = false);

//! The filter button's summary of `query`: "全部", the one part, or the count
//! followed by "层筛选"; none when nothing filters.
struct FlowFilterSummary
{
    QString text;
    //! At least one filter is set (drawn in the side's search colour).
    bool active = false;

    static FlowFilterSummary of(const FinanceQuery &query);
};

} // namespace quorvine::finance
