#pragma once

#include "keychain_backend.h"

#include "foundation/platform/channel_error.h"

#include <QMap>
#include <QSet>
#include <QString>

namespace quorvine::testing {

//! The runner's keychain held in memory, for a RunnerHost in tests. The next
//! operation on a key in `failing` fails with "access-denied", once.
class MemoryKeychainBackend final : public runner::KeychainBackend
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        check(key);
        if (!entries.contains(key))
            co_return std::nullopt;
        co_return entries.value(key);
    }

    QCoro::Task<> write(QString key, QString value) override
    {
        check(key);
        entries.insert(key, value);
        co_return;
    }

    QCoro::Task<> remove(QString key) override
    {
        check(key);
        entries.remove(key);
        co_return;
    }

    QMap<QString, QString> entries;
    QSet<QString> failing;

private:
    void check(const QString &key)
    {
        if (failing.remove(key))
            throw foundation::ChannelError(QStringLiteral("access-denied"), QStringLiteral("denied"));
    }
};

} // namespace quorvine::testing
