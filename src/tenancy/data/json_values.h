#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvine::tenancy {

// Values placed in the queries and request bodies of the tenancy endpoints.

//! A JSON text.
foundation::Json jsonText(const QString &value);
//! A JSON text, or null for none.
foundation::Json jsonTextOrNull(const std::optional<QString> &value);
//! An identifier's text, or null for none.
foundation::Json jsonIdOrNull(const std::optional<foundation::DomainId> &id);
//! The identifiers' texts in the order given.
foundation::Json jsonIds(const QList<foundation::DomainId> &ids);
//! Sets `name` of a query or body to the trimmed keyword, only when something is left of it.
void addTrimmedName(foundation::Json &body, const QString &keyword);

} // namespace quorvine::tenancy
