#pragma once

#include <optional>

namespace quorvine::foundation {
class SseEvent;
}

namespace quorvine::authentication {

//! Why the service ended the operator's session.
class SessionEnd
{
public:
    enum class Reason { Replaced, Revoked };

    static SessionEnd replaced() { return SessionEnd(Reason::Replaced); }
    static SessionEnd revoked() { return SessionEnd(Reason::Revoked); }

    //! None unless `event` is "session.ended"; then replaced when its data's
    //! `reason` is "REPLACED" (signed in elsewhere), revoked otherwise.
    static std::optional<SessionEnd> fromEvent(const foundation::SseEvent &event);

    Reason reason() const { return _reason; }
    bool isReplaced() const { return _reason == Reason::Replaced; }

    friend bool operator==(const SessionEnd &, const SessionEnd &) = default;

private:
    explicit SessionEnd(Reason reason)
        : _reason(reason)
    {
    }

    Reason _reason;
};

} // namespace quorvine::authentication
