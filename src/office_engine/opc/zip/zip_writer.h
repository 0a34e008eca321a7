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

//! A zip archive of the entries in their order, with UTF-8 names; the
//! entries' bytes are referenced while it is written, not copied. Fails with
//! a StateFailure ("zip <step>: <cause>") rather than return an archive it
//! could not finish.
QByteArray zipEntries(const QList<ZipEntry> &entries, ZipMethod method = ZipMethod::deflate);

} // namespace quorvine::office_engine
