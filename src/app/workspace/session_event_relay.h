#pragma once

#include "foundation/events/session_event_feed.h"

#include <QPointer>

namespace quorvine::app {

class SessionViewModel;

//! The session's server events as the feature areas take them: every event
//! the session delivers is passed on during its emission.
class SessionEventRelay final : public foundation::SessionEventFeed
{
    Q_OBJECT

public:
    explicit SessionEventRelay(SessionViewModel &session, QObject *parent = nullptr);

    bool connected() const override;

private:
    QPointer<SessionViewModel> _session;
};

} // namespace quorvine::app
