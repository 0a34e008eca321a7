/*
 * Stores drafts in the preferences by putting one scope prefix before each key. Reading, writing
 * and removing all build the full key the same way, so they meet on the same entry.
 */
#include "app/drafts/local_finance_draft_store.h"

#include "authentication/secure_session_store.h"
#include "foundation/platform/preferences.h"

namespace quorvine::app {

LocalFinanceDraftStore::LocalFinanceDraftStore(ClientConfiguration configuration,
                                               foundation::Preferences &preferences)
    : _configuration(std::move(configuration))
    , _preferences(preferences)
{
}

const QString &LocalFinanceDraftStore::keyPrefix()
{
    // Worked out on first use and then kept. If resolving the address throws, the prefix stays
    // empty and the next call tries again.
    if (_prefix.isEmpty()) {
        // The same scope text as the session key, so both follow one rule.
        static const QString sessionPrefix = QStringLiteral("quorvine.session.v1.");
        const QString sessionKey = authentication::SecureSessionStore::sessionKeyFor(
            _configuration.environment, _configuration.resolveBaseUrl());
        // Swaps the session prefix for the draft one: "quorvine.session.v1.AbC" gives
        // "quorvine.v2.finance-draft.AbC.".
        _prefix = QStringLiteral("quorvine.v2.finance-draft.") + sessionKey.mid(sessionPrefix.size()) + u'.';
    }
    return _prefix;
}

QCoro::Task<std::optional<QString>> LocalFinanceDraftStore::read(QString key)
{
    // A failure to build the prefix surfaces when the task is awaited, as this runs inside the
    // coroutine.
    const QString full = keyPrefix() + key;
    co_return co_await _preferences.readText(full);
}

QCoro::Task<> LocalFinanceDraftStore::write(QString key, QString text)
{
    const QString full = keyPrefix() + key;
    co_await _preferences.writeText(full, std::move(text));
}

QCoro::Task<> LocalFinanceDraftStore::remove(QString key)
{
    const QString full = keyPrefix() + key;
    co_await _preferences.remove(full);
}

} // namespace quorvine::app
