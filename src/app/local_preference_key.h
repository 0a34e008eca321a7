#pragma once

#include <QString>

namespace quorvine::app {

//! The key of a local setting of the console: the product word, "v2", the
//! area, the environment and the setting joined with dots, as in
//! "quorvine.v2.theme.prod.light".
inline QString localPreferenceKey(const QString &area, const QString &environment, const QString &setting)
{
    return QStringLiteral("quorvine.v2.%1.%2.%3").arg(area, environment, setting);
}

} // namespace quorvine::app
