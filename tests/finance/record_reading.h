#pragma once

#include "foundation/failure.h"
#include "foundation/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>

namespace quorvine::testing {

// Messages of the strict readers, as the finance records report them.
inline const QString idNotText = QStringLiteral("后端 ID 必须字符串化");
inline const QString badId = QStringLiteral("ID 必须为正数 long 的十进制字符串");
inline const QString unsafeAmount = QStringLiteral("接口金额必须为安全范围内的整数分");
inline const QString notObject = QStringLiteral("接口对象格式不正确");
inline const QString notList = QStringLiteral("接口列表格式不正确");

inline QString notText(const char *key)
{
    return QStringLiteral("接口字段 %1 必须为字符串").arg(QString::fromUtf8(key));
}

inline QString notInteger(const char *key)
{
    return QStringLiteral("接口字段 %1 必须为整数").arg(QString::fromUtf8(key));
}

inline QString notBool(const char *key)
{
    return QStringLiteral("接口字段 %1 必须为布尔值").arg(QString::fromUtf8(key));
}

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

//! Reads the fixture changed by the current row's "patch" and "removed" with
//! Record::fromJson; `failure` receives the message, or the empty text.
template<typename Record>
std::optional<Record> readPatchedRecord(const foundation::Json &base, QString *failure)
{
    QFETCH(QByteArray, patch);
    QFETCH(QStringList, removed);
    const foundation::Json record = patchedRecord(base, patch, removed);
    std::optional<Record> read;
    *failure = formatFailureOf([&] { read = Record::fromJson(record); });
    return read;
}

inline void recordRow(const char *name, const char *patch, const QStringList &removed, const QString &failure)
{
    QTest::newRow(name) << QByteArray(patch) << removed << failure;
}

} // namespace quorvine::testing
