#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvine::runner {

//! The secure store the keychain channel answers from. Failures are
//! foundation::ChannelError values, sent to the console as they are.
class KeychainBackend
{
public:
    virtual ~KeychainBackend();

    //! The text stored under `key`, or none.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    //! Removing a key that holds nothing succeeds.
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace quorvine::runner
