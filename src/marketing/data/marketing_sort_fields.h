#pragma once

#include <QString>

namespace quorvine::marketing {

//! The columns by which the service sorts the KOL list.
enum class KolSortField { CommissionRate, InvitedUsers, CommissionAmount, WithdrawnAmount, Balance };

//! The columns by which the service sorts a KOL's invitees.
enum class InviteeSortField { OrderAmount, CommissionAmount };

//! The `sort_by` text: "commission_rate", "invited_users",
//! "commission_amount", "withdrawn_amount" or "balance".
QString wireName(KolSortField field);
//! "order_amount" or "commission_amount".
QString wireName(InviteeSortField field);

} // namespace quorvine::marketing
