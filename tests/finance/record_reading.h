#pragma once

#include "foundation/failure.h"
#include "foundation/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>

namespace quorvine::testing {

//! A copy of `base` whose keys from the object `patch` are set (a null stays a
//! null, unlike a merge patch) and whose `removed` keys are taken out.
inline foundation::Json patchedRecord(const foundation::Json &base, const QByteArray &patch,
                                      const QStringList &removed = {})
{
    foundation::Json record = base;
    if (!patch.isEmpty()) {
        const foundation::Json changes = foundation::Json::parse(patch.toStdString());
        for (const auto &entry : changes.items())
            record[entry.key()] = entry.value();
    }
    for (const QString &key : removed)
        record.erase(key.toStdString());
    return record;
}

//! The message of the FormatFailure `read` throws, or the empty text when it
//! returns.
template<typename Read>
QString formatFailureOf(Read &&read)
{
    try {
        read();
    } catch (const foundation::FormatFailure &failure) {
        return failure.message();
    }
    return {};
}

//! Columns of a reader's table: what to change in the fixture, and the failure.
inline void addRecordColumns()
{
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("failure");
}

inline void recordRow(const char *name, const char *patch, const QStringList &removed, const QString &failure)
{
    QTest::newRow(name) << QByteArray(patch) << removed << failure;
}

} // namespace quorvine::testing
