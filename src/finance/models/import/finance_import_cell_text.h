#pragma once

#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::finance {

//! A number cell as the import reads it: the shortest decimal form ("2.0"
//! gives "2"); a text that is no finite number comes back unchanged.
QString financeImportNumberText(const QString &text);
//! A serial date-time as YYYY-MM-DD HH:MM:SS wall time, or none outside
//! 1 to 2958465 or for no number.
std::optional<QString> financeImportSerialTime(const QString &text, bool date1904);
//! The channel bill cell as a JSON object, or none: at most 64 KiB and 32
//! levels deep, so a hostile cell costs no more than a plain one.
std::optional<foundation::Json> financeImportStatementObject(const QString &text);

} // namespace quorvine::finance
