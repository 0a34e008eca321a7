/*
 * Turns the status codes of a flow into words and colours, and a query into the short text of its
 * filter button. A FlowStatus picks which status field is meant: of() reads it, caption() words
 * it, and visibleFor() uses of() to leave out what needs nothing. The filter summary builds on the
 * same caption(), so a filter reads like the status it selects.
 */
#include "finance/ui/flows/flow_status.h"

#include "finance/data/finance_flow_summary.h"
#include "finance/data/finance_query.h"
#include "foundation/ui/workspace_appearance.h"

#include <QStringList>

namespace quorvine::finance {

namespace flow_status {

QString label(FlowStatus member)
{
    // Without a default label the compiler can warn when a new member is left out; the empty
    // string below is reached only by a value outside the enum.
    switch (member) {
    case FlowStatus::invoice:
        return QStringLiteral("开票");
    case FlowStatus::reimbursement:
        return QStringLiteral("报销");
    case FlowStatus::booking:
        return QStringLiteral("入账");
    }
    return {};
}

QString of(FlowStatus member, const FinanceFlowSummary &flow)
{
    switch (member) {
    case FlowStatus::invoice:
        return flow.invoiceStatus;
    case FlowStatus::reimbursement:
        return flow.reimbursementStatus;
    case FlowStatus::booking:
        return flow.taxStatus;
    }
    return {};
}

QString caption(FlowStatus member, const QString &status)
{
    if (status == QLatin1String("PENDING"))
        return QStringLiteral("待") + label(member);
    if (status == QLatin1String("COMPLETED"))
        return QStringLiteral("已") + label(member);
    if (status == QLatin1String("NO_NEED"))
        return QStringLiteral("无需") + label(member);
    if (status.isEmpty())
        return label(member) + QStringLiteral("未填写");
    return status;
}

QString displayCaption(FlowStatus member, const QString &status)
{
    // Only the empty case differs, so it has to be caught before caption() would word it as "未填写".
    if (status.isEmpty())
        return label(member) + QStringLiteral("未知");
    return caption(member, status);
}

QList<FlowStatus> visibleFor(const FinanceFlowSummary &flow)
{
    QList<FlowStatus> shown;
    for (FlowStatus member : all) {
        // An empty or unknown status stays in the list; only this exact code drops out.
        if (of(member, flow) != QLatin1String("NO_NEED"))
            shown.append(member);
    }
    return shown;
}

} // namespace flow_status

QColor pendingColor(const QWidget *context, bool lightBackground)
{
    // The flag wins before the workspace is asked, which serves text on a light surface inside a
    // dark workspace.
    if (lightBackground || foundation::WorkspaceAppearance::isLight(context))
        return QColor(0xD0, 0x30, 0x30);
    return QColor(0xFF, 0x8A, 0x8A);
}

QColor statusColor(const QWidget *context, const QString &status, bool lightBackground)
{
    if (status == QLatin1String("COMPLETED")) {
        if (lightBackground || foundation::WorkspaceAppearance::isLight(context))
            return QColor(0x66, 0x66, 0x66);
        return QColor(0xB3, 0xB3, 0xB3);
    }
    return pendingColor(context, lightBackground);
}

FlowFilterSummary FlowFilterSummary::of(const FinanceQuery &query)
{
    QStringList parts;
    // An optional that holds an empty string still counts as a filter and reads "开票未填写".
    if (query.invoiceStatus)
        parts.append(flow_status::caption(FlowStatus::invoice, *query.invoiceStatus));
    if (query.reimbursementStatus)
        parts.append(flow_status::caption(FlowStatus::reimbursement, *query.reimbursementStatus));
    if (query.taxStatus)
        parts.append(flow_status::caption(FlowStatus::booking, *query.taxStatus));
    // Several categories make one part: three categories and one account give two parts and the
    // text "2层筛选", while three categories alone read "3个分类".
    if (query.categoryLabels.size() == 1)
        parts.append(query.categoryLabels.first());
    else if (query.categoryLabels.size() > 1)
        parts.append(QString::number(query.categoryLabels.size()) + QStringLiteral("个分类"));
    if (query.channelAccounts.size() == 1)
        parts.append(query.channelAccounts.first().summary());
    else if (query.channelAccounts.size() > 1)
        parts.append(QString::number(query.channelAccounts.size()) + QStringLiteral("个账号"));
    if (parts.isEmpty())
        return {QStringLiteral("全部"), false};
    if (parts.size() == 1)
        return {parts.first(), true};
    return {QString::number(parts.size()) + QStringLiteral("层筛选"), true};
}

} // namespace quorvine::finance
