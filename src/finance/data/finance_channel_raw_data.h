#pragma once

#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace quorvine::finance {

//! The bill record a payment platform delivered for a synchronised flow.
struct FinanceChannelRawData
{
    QString channel{};
    QString merchantId{};
    //! The whole object as received, indented by two blanks, keys in received
    //! order, non-ASCII text kept.
    QString text{};
    QDateTime capturedAt{};
    //! Each an object.
    QList<foundation::Json> records{};
    //! Delivered through a bill file rather than the platform's interface.
    bool fromFile = false;

    //! Throws FormatFailure. More than three fraction digits of "captured_at"
    //! are cut to three before it is read.
    static FinanceChannelRawData fromJson(const foundation::Json &map);

    friend bool operator==(const FinanceChannelRawData &, const FinanceChannelRawData &) = default;
};

} // namespace quorvine::finance
