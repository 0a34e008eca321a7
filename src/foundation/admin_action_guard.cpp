/*
 * Sends a request built around a password and turns a failed reply into a failure fit to show.
 * send() copies the texts, checks the password, starts the request and passes whatever the awaited
 * reply throws to screen(). screen() rethrows it to learn its type and puts its texts to
 * reveals(); a hit yields the unconfirmed() replacement, otherwise the failure is rebuilt or
 * returned as it came.
 */
#include "foundation/admin_action_guard.h"

#include "foundation/api_failure.h"
#include "foundation/failure_message.h"
#include "foundation/http_api_client.h"

#include <QRegularExpression>

namespace quorvine::foundation {

namespace {

// "\v" is every vertical space (line feed, carriage return, form feed,
// vertical tab, next line, the line and paragraph separators): the words
// may be joined by one character, but not across a line.
const QRegularExpression &passwordFieldPattern()
{
    static const QRegularExpression pattern(QStringLiteral("admin[^\\v]?password"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

std::exception_ptr unconfirmed(const AdminActionTexts &texts, std::optional<int> status)
{
    ApiFailure::Details details;
    if (texts.keepStatus)
        details.status = status;
    return std::make_exception_ptr(ApiFailure(texts.unconfirmed, std::move(details)));
}

} // namespace

AdminActionGuard::AdminActionGuard(HttpApiClient &client, AdminActionTexts texts)
    : _client(client)
    , _texts(std::move(texts))
{
}

QCoro::Task<std::optional<Json>> AdminActionGuard::send(QString method, QString path, AdminPassword password,
                                                        BodyBuilder buildBody) const
{
    // Copied before the first suspension: the guard may be gone by the time
    // the reply arrives.
    const AdminActionTexts texts = _texts;
    if (!password.isValid())
        throw ApiFailure(texts.invalidPassword);
    Json body = buildBody(password.toJson());
    // The last use of _client, and so of the guard, before the coroutine can suspend; the password
    // is a parameter kept in the coroutine's own frame, so screen() can still compare against it
    // after the reply.
    auto reply = _client.request(std::move(method), std::move(path), std::move(body));
    std::exception_ptr failure;
    try {
        std::optional<Json> data = co_await std::move(reply);
        co_return data;
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(screen(failure, password, texts));
}

std::exception_ptr AdminActionGuard::screen(std::exception_ptr failure, const AdminPassword &password,
                                            const AdminActionTexts &texts)
{
    try {
        // An exception_ptr gives up its type only by being rethrown. FieldFailures must be caught
        // ahead of ApiFailure, its base, or the handler for the base would take it and lose the
        // fields.
        std::rethrow_exception(failure);
    } catch (const FieldFailures &fields) {
        bool revealing = reveals(fields.message(), password);
        // Field names count too: a key "adminPassword" matches the pattern even when its message
        // is harmless.
        for (const auto &[key, message] : fields.fields())
            revealing = revealing || reveals(key, password) || reveals(message, password);
        if (revealing)
            return unconfirmed(texts, fields.status());
        return std::make_exception_ptr(FieldFailures(fields.fields()));
    } catch (const ApiFailure &api) {
        if (reveals(api.message(), password))
            return unconfirmed(texts, api.status());
        ApiFailure::Details details;
        details.status = api.status();
        details.code = api.code();
        details.offline = api.offline();
        return std::make_exception_ptr(ApiFailure(api.message(), std::move(details)));
    } catch (const std::exception &other) {
        if (reveals(failureMessage(other), password))
            return unconfirmed(texts, std::nullopt);
    } catch (...) {
    }
    // Reached by a standard exception whose text reveals nothing and by anything not derived from
    // std::exception; the caller gets the same exception object back.
    return failure;
}

bool AdminActionGuard::reveals(QStringView text, const AdminPassword &password)
{
    return password.occursIn(text) || passwordFieldPattern().match(text).hasMatch();
}

} // namespace quorvine::foundation
