#pragma once

#include "finance/data/finance_channel_account.h"
#include "finance/data/finance_channel_raw_data.h"
#include "finance/data/finance_flow_summary.h"
#include "finance/data/finance_related_flow.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace quorvine::finance {

//! The fields a full flow adds to its summary.
struct FinanceFlowDetails
{
    std::optional<foundation::DomainId> operatorId{};
    std::optional<foundation::DomainId> updatedBy{};
    std::optional<FinanceChannelAccount> channelAccount{};
    QList<foundation::DomainId> parentIds{};
    QString payerName{};
    QString payerAccount{};
    QString payerId{};
    QString payeeName{};
    QString payeeAccount{};
    QString payeeId{};
    QString channelTransNo{};
    QString channelRefundNo{};
    QString remark{};
    QString operatorUsername{};
    QString operatorNickname{};
    QString updatedByUsername{};
    QString updatedByNickname{};
    QStringList parentTransactionNos{};
    QList<foundation::DomainId> invoiceAssetIds{};
    QList<foundation::DomainId> paymentAssetIds{};
    QList<foundation::DomainId> reimbursementAssetIds{};
    std::optional<FinanceChannelRawData> channelRawData{};
    QList<FinanceRelatedFlow> children{};
    QDateTime createdAt{};

    friend bool operator==(const FinanceFlowDetails &, const FinanceFlowDetails &) = default;
};

//! The full record of one flow: its own fields and the summary's, read from
//! the same object.
struct FinanceFlow : FinanceFlowSummary, FinanceFlowDetails
{
    //! Throws FormatFailure; the own fields are read before the summary's, so
    //! the first misfit in that order is the one reported.
    static FinanceFlow fromJson(const foundation::Json &map);

    // The parties as the details show them: the flow's own side is the linked
    // channel account where there is one.
    QString displayPayerName() const;
    QString displayPayerAccount() const;
    QString displayPayeeName() const;
    QString displayPayeeAccount() const;

    friend bool operator==(const FinanceFlow &, const FinanceFlow &) = default;
};

} // namespace quorvine::finance
