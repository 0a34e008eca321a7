#pragma once

#include "keychain_backend.h"

#include <QMap>
#include <QString>

namespace quorvine::testing {

//! The runner's keychain held in memory, for a RunnerHost in tests.
class MemoryKeychainBackend final : public runner::KeychainBackend
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (!entries.contains(key))
            co_return std::nullopt;
        co_return entries.value(key);
    }

    QCoro::Task<> write(QString key, QString value) override
    {
        entries.insert(key, value);
        co_return;
    }

    QCoro::Task<> remove(QString key) override
    {
        entries.remove(key);
        co_return;
    }

    QMap<QString, QString> entries;
};

} // namespace quorvine::testing
