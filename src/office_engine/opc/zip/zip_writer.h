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

//! A zip archive of the entries in their order, with UTF-8 names.
QByteArray zipEntries(const QList<ZipEntry> &entries, ZipMethod method = ZipMethod::deflate);

} // namespace quorvine::office_engine
