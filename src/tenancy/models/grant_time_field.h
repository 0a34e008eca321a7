#pragma once

#include <QString>

namespace quorvine::tenancy {

//! The two times of a grant that the operator sets, in column order.
enum class GrantTimeField { startsAt, expiresAt };

//! "生效时间" or "到期时间".
QString grantTimeLabel(GrantTimeField field);
//! "startsAt" or "expiresAt", as used in control keys.
QString grantTimeMember(GrantTimeField field);

} // namespace quorvine::tenancy
