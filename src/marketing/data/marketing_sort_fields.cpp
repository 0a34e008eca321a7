/*
 * Maps the sort enumerators to the words sent as sort_by. The texts are part of the request, so
 * renaming an enumerator must leave them unchanged.
 */
#include "marketing/data/marketing_sort_fields.h"

namespace quorvine::marketing {

QString wireName(KolSortField field)
{
    switch (field) {
    case KolSortField::CommissionRate:
        return QStringLiteral("commission_rate");
    case KolSortField::InvitedUsers:
        return QStringLiteral("invited_users");
    case KolSortField::CommissionAmount:
        return QStringLiteral("commission_amount");
    case KolSortField::WithdrawnAmount:
        return QStringLiteral("withdrawn_amount");
    // Balance leaves the switch for the final return, which also gives a value outside the
    // enumeration a result.
    case KolSortField::Balance:
        break;
    }
    return QStringLiteral("balance");
}

QString wireName(InviteeSortField field)
{
    // Anything but OrderAmount goes out as commission_amount, so a further enumerator needs its
    // own case here.
    return field == InviteeSortField::OrderAmount ? QStringLiteral("order_amount")
                                                  : QStringLiteral("commission_amount");
}

} // namespace quorvine::marketing
