#pragma once

#include "finance/data/finance_category_tree.h"
#include "foundation/domain_id.h"

#include <QList>
#include <QString>

namespace quorvine::finance {

//! `category` and every category below it in `children`, depth first in
//! pre-order. Iterative with a visited set, so loops and deep chains end.
QList<foundation::DomainId> branch(const FinanceCategoryChildren &children, const foundation::DomainId &category);

//! `account` as it is unless it is blank, else `fallback`.
QString partyAccount(const QString &account, const QString &fallback);

} // namespace quorvine::finance
