#pragma once

#include "authentication/account_lookup.h"
#include "authentication/auth_api_service.h"
#include "authentication/auth_identity.h"
#include "foundation/async/serial_queue.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::authentication {

class SecureSessionStore;

//! Signs the operator in and out, hands the bearer token to the client and
//! keeps it in the session store. Keychain steps run one after another;
//! every sign-in, activation, restore, clear and the disposal starts a new
//! generation, and only the newest may set the identity. An answer of none
//! from a sign-in or restore means it was overtaken and kept nothing.
class RemoteAuthRepository : public QObject
{
    Q_OBJECT

public:
    //! `client` and `store` must outlive the repository.
    RemoteAuthRepository(foundation::HttpApiClient &client, SecureSessionStore &store, QObject *parent = nullptr);
    ~RemoteAuthRepository() override;

    QCoro::Task<AccountLookup> lookup(QString account);
    QCoro::Task<std::optional<AuthIdentity>> login(QString account, QString password);
    QCoro::Task<std::optional<AuthIdentity>> activate(QString account, QString phone, QString password,
                                                      QString confirmPassword);
    //! The stored session, or none (nothing stored, restoring blocked, or overtaken).
    QCoro::Task<std::optional<AuthIdentity>> restore();
    //! Logs out at the service and clears the local session whatever the
    //! service answers; a failure of either is passed on once both ended.
    QCoro::Task<> logout();
    //! Clears the session once the service accepted the new password.
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);
    //! Forgets the session in memory and in the keychain.
    QCoro::Task<> clear();
    //! Ends the repository; the stored session stays for the next start.
    void dispose();

    //! Set only once a sign-in or restore has fully completed.
    const std::optional<AuthIdentity> &identity() const { return _identity; }

private:
    using Operation = std::function<QCoro::Task<>()>;

    bool isCurrent(int generation) const { return !_disposed && _generation == generation; }
    void forgetSession();
    QCoro::Task<std::optional<AuthIdentity>> completeSignIn(int generation, LoginResponse response);
    QCoro::Task<> storageOperation(Operation operation, QString failureText);
    QCoro::Task<std::optional<AuthIdentity>> adoptStored(std::optional<QString> stored);

    static QCoro::Task<> writeIfCurrent(QPointer<RemoteAuthRepository> self, int generation, QString value);
    static QCoro::Task<> readIfCurrent(QPointer<RemoteAuthRepository> self, int generation,
                                       std::shared_ptr<std::optional<QString>> result);

    foundation::HttpApiClient &_client;
    AuthApiService _api;
    SecureSessionStore &_store;
    foundation::SerialQueue _storage;
    std::optional<AuthIdentity> _identity;
    int _generation = 0;
    // The generation whose sign-in or restore put the client's token there.
    int _tokenGeneration = 0;
    bool _disposed = false;
};

} // namespace quorvine::authentication
