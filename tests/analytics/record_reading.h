#pragma once

// Table helpers of the record tests: a valid reply with one key changed or
// dropped, and the outcome of one reader as text.

#include "foundation/failure.h"
#include "foundation/json.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTest>

#include <functional>
#include <string>

namespace quorvine::testing {

//! `base` with `key` set to `value`; a "/"-separated key reaches into nested
//! objects ("project_costs/launch_date") or list elements ("items/0/kind").
inline foundation::Json with(foundation::Json base, const std::string &key, foundation::Json value)
{
    base[foundation::Json::json_pointer("/" + key)] = std::move(value);
    return base;
}

//! `base` without `key` (same addressing as `with`).
inline foundation::Json without(foundation::Json base, const std::string &key)
{
    const auto slash = key.rfind('/');
    foundation::Json &parent = slash == std::string::npos
                                   ? base
                                   : base[foundation::Json::json_pointer("/" + key.substr(0, slash))];
    parent.erase(slash == std::string::npos ? key : key.substr(slash + 1));
    return base;
}

inline QByteArray textOf(const foundation::Json &value)
{
    return QByteArray::fromStdString(value.dump());
}

using RecordReader = std::function<void(const foundation::Json &)>;

//! "ok" when `read` accepts the reply, else the message of its FormatFailure.
inline QString outcomeOf(const RecordReader &read, const QByteArray &reply)
{
    try {
        read(foundation::Json::parse(reply.toStdString()));
        return QStringLiteral("ok");
    } catch (const foundation::FormatFailure &failure) {
        return failure.message();
    }
}

//! The columns of a reader table: the reader's name, the reply, and "ok" or
//! the expected message.
inline void readerColumns()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("outcome");
}

inline void readerRow(const char *name, const char *reader, const foundation::Json &reply, const QString &outcome)
{
    QTest::newRow(name) << QString::fromLatin1(reader) << textOf(reply) << outcome;
}

//! Runs the current row of a reader table against `readers`.
inline void checkReaderRow(const QHash<QString, RecordReader> &readers)
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, reply);
    QFETCH(QString, outcome);
    QVERIFY(readers.contains(reader));
    QCOMPARE(outcomeOf(readers.value(reader), reply), outcome);
}

//! The strict readers' messages, as the record tables expect them.
namespace reader_messages {

inline QString number(const char *key)
{
    return QStringLiteral("无效的数值字段 ") + QString::fromLatin1(key);
}

inline QString integer(const char *key)
{
    return QStringLiteral("接口字段 %1 必须为整数").arg(QString::fromLatin1(key));
}

inline QString text(const char *key)
{
    return QStringLiteral("接口字段 %1 必须为字符串").arg(QString::fromLatin1(key));
}

inline QString flag(const char *key)
{
    return QStringLiteral("接口字段 %1 必须为布尔值").arg(QString::fromLatin1(key));
}

inline const QString idText = QStringLiteral("后端 ID 必须字符串化");
inline const QString idValue = QStringLiteral("ID 必须为正数 long 的十进制字符串");
inline const QString objectShape = QStringLiteral("接口对象格式不正确");
inline const QString listShape = QStringLiteral("接口列表格式不正确");

} // namespace reader_messages

} // namespace quorvine::testing
