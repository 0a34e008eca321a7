#pragma once

#include "authentication/account_lookup.h"
#include "authentication/login_response.h"

#include <QCoroTask>
#include <QString>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::authentication {

//! The five authentication endpoints. Each operation is one request and
//! fails with the client's failures, or with a FormatFailure for an answer
//! of the wrong shape.
class AuthApiService
{
public:
    //! `client` must outlive the service.
    explicit AuthApiService(foundation::HttpApiClient &client);

    //! POST "/auth/lookup".
    QCoro::Task<AccountLookup> lookup(QString account);
    //! POST "/auth/login" as a desktop client.
    QCoro::Task<LoginResponse> login(QString account, QString password);
    //! POST "/auth/activate" as a desktop client.
    QCoro::Task<LoginResponse> activate(QString account, QString phone, QString password, QString confirmPassword);
    //! POST "/auth/logout", carrying the token current when it is called.
    QCoro::Task<> logout();
    //! PUT "/me/password".
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);

    //! Reads the data of a sign-in or activation answer.
    static LoginResponse readLoginResponse(const std::optional<foundation::Json> &data);
    //! Reads the data of a lookup answer.
    static AccountLookup readAccountLookup(const std::optional<foundation::Json> &data);

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::authentication
