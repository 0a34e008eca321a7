#pragma once

#include "foundation/json.h"

#include <QCoroTask>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::authorization {

//! The two endpoints that describe the signed-in operator.
class AccessApiService
{
public:
    struct Reply
    {
        foundation::Json context; //!< the `/me/context` object
        foundation::Json modules; //!< the `/me/modules` list
    };

    //! `client` must outlive the service.
    explicit AccessApiService(foundation::HttpApiClient &client);

    //! GET "/me/context" and GET "/me/modules", both sent before either is
    //! awaited. Answers once both have ended; when both fail, or one fails and
    //! the other's value has the wrong shape, the context's outcome is the one
    //! thrown (ApiFailure, or FormatFailure for a reply of the wrong shape).
    //! The service may be destroyed while a read is running.
    QCoro::Task<Reply> read();

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::authorization
