#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

namespace quorvine::foundation {
class MethodChannel;
}

namespace quorvine::runner {

class KeychainBackend;

//! Answers "read", "write" and "delete" on the session keychain channel. The
//! arguments are a map with the text "key" (and the text "value" for
//! "write"); "read" answers the stored text or null, the others null.
class SessionKeychainHandler
{
public:
    explicit SessionKeychainHandler(KeychainBackend &backend);

    void install(foundation::MethodChannel &channel);
    QCoro::Task<QVariant> handle(QString method, QVariant arguments);

private:
    KeychainBackend &_backend;
};

} // namespace quorvine::runner
