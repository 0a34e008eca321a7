#pragma once

#include "analytics/data/repositories/orvik_users_repository.h"
#include "analytics/data/user_order.h"
#include "foundation/domain_id.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvine::analytics {

//! The most payment orders a user detail reads: a larger total is refused
//! before more pages are read, so a hostile total cannot grow memory.
inline constexpr qint64 maximumPaymentOrders = 100000;

//! Every payment order of `user`, page by page (100 a page), checked as a
//! whole: each page must be the one asked for with the first page's total
//! and size, hold exactly the rows it should, and repeat no order. A page
//! row without refund fields gives way to the embedded row of the same order
//! when their status, payable amount and refunded amount agree. Answers none,
//! without failing, once `stillCurrent` (asked after every page) says no.
//! Failures are FormatFailures with the operator's reading of the fault.
//! With `only`, every page is still read and checked, but only the rows of
//! those order ids are kept, in page order.
QCoro::Task<std::optional<QList<UserOrder>>> readAllPaymentOrders(std::shared_ptr<OrvikUsersRepository> repository,
                                                                  foundation::DomainId user,
                                                                  QList<UserOrder> embedded,
                                                                  std::function<bool()> stillCurrent,
                                                                  std::optional<QSet<QString>> only = std::nullopt);

} // namespace quorvine::analytics
