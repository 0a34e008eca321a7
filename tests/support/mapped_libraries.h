#pragma once

// What the dynamic loader has mapped into this process, for the tests that
// check a library stays out until its first use.

#include <QByteArray>
#include <QFile>

namespace quorvine::testing {

//! Whether this system lists the process's mappings at all.
inline bool mappingsReadable()
{
    return QFile::exists(QStringLiteral("/proc/self/maps"));
}

//! Whether a file whose name contains `part` is mapped into this process.
inline bool mapped(const QByteArray &part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(part);
}

} // namespace quorvine::testing
