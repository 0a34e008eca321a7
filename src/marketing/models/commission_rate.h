#pragma once

#include <QString>

namespace quorvine::marketing {

//! The commission rate typed for a KOL: the trimmed text must be ASCII digits
//! (no sign, point or inner blank, leading zeros allowed) of a value from 0
//! to 100. Throws ApiFailure "请填写分成比例" for a blank text and
//! "分成比例须为 0～100 的整数" for anything else that does not pass.
int parseCommissionRate(const QString &text);

} // namespace quorvine::marketing
