#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvine::office_engine {

struct ZipEntry
{
    QString name;
    QByteArray bytes;
};

enum class ZipMethod { deflate, store };

//! A zip archive of the entries in their order, with UTF-8 names. The
//! entries' bytes are shared, not copied, and each is let go as soon as it
//! is written: entries moved in are freed one by one while the archive grows.
//! Fails with a StateFailure ("zip <step>: <cause>") rather than return an
//! archive it could not finish.
QByteArray zipEntries(QList<ZipEntry> entries, ZipMethod method = ZipMethod::deflate);

} // namespace quorvine::office_engine
