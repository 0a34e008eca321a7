#pragma once

#include "foundation/admin_password.h"
#include "foundation/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringView>

#include <exception>
#include <functional>
#include <optional>

namespace quorvine::foundation {

class HttpApiClient;

//! What the administrator actions of one subsystem say, and the one way in
//! which they differ.
struct AdminActionTexts
{
    //! The message of the ApiFailure (no status, not offline) for a password
    //! that is not six ASCII digits; nothing is sent then.
    QString invalidPassword;
    //! The message of the ApiFailure that replaces a failure which echoed the
    //! password or spoke of the password field.
    QString unconfirmed;
    //! Whether that replacement keeps the HTTP status of the failure it
    //! replaces; it never keeps its code or data and is never offline.
    bool keepStatus = false;
};

//! The one road of the writes that carry the administrator password. It
//! refuses a malformed password before anything is sent, lets the caller
//! build the body around the password (so every endpoint keeps its own key
//! order), sends it with the caller's method, and screens what fails so that
//! neither the digits nor a message about the password field reach a screen:
//! - a failure whose operator text (failureMessage) holds the digits, or
//!   matches "admin", at most one character other than a line break, and
//!   "password" in any letter case, is replaced by `unconfirmed`;
//! - so is a FieldFailures one of whose field names or messages does;
//! - any other ApiFailure passes on rebuilt without its `data` (which may
//!   quote the request), keeping message, status, code and offline flag; a
//!   FieldFailures keeps its fields;
//! - failures of other kinds (a reply the caller could not read) pass
//!   unchanged.
//!
//! Nothing of the guard is touched once a request is on its way, so it may
//! be destroyed while one runs.
class AdminActionGuard
{
public:
    //! Builds the request body from the password as a JSON string.
    using BodyBuilder = std::function<Json(Json password)>;

    //! `client` must outlive the guard.
    AdminActionGuard(HttpApiClient &client, AdminActionTexts texts);

    const AdminActionTexts &texts() const { return _texts; }

    //! Sends `method` ("POST", "PATCH", "DELETE", ...) to `path` with the body
    //! `buildBody` makes, and answers the reply's `data` unread (none when it
    //! is absent or null). The password is wiped when the task ends.
    QCoro::Task<std::optional<Json>> send(QString method, QString path, AdminPassword password,
                                          BodyBuilder buildBody) const;

    //! The failure an administrator action sent with `password` reports in
    //! place of `failure`, by the rules above.
    static std::exception_ptr screen(std::exception_ptr failure, const AdminPassword &password,
                                     const AdminActionTexts &texts);
    //! Whether `text` holds the digits of `password` or speaks of the
    //! password field.
    static bool reveals(QStringView text, const AdminPassword &password);

private:
    HttpApiClient &_client;
    AdminActionTexts _texts;
};

} // namespace quorvine::foundation
