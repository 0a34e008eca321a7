#pragma once

#include "analytics/data/orvik_ai_balance.h"
#include "analytics/project_users_services.h"
#include "foundation/async/scheduler.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>

#include <chrono>
#include <memory>

namespace quorvine::foundation {
class SseEvent;
}

namespace quorvine::analytics {

class OrvikUsersRepository;

//! The balances of the AI service accounts, read when started, on
//! "ai.balance.changed", and every 600 s while the event stream is up or
//! every 60 s while it is down. Reads fail silently: the last list stays.
class OrvikAiBalanceViewModel final : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds connectedPeriod{600};
    static constexpr std::chrono::seconds disconnectedPeriod{60};

    //! With `canRead` it listens to `arguments.events` from now on, so no
    //! "ready" is missed between reading the flag and making the model. The
    //! feed, `repository` and `scheduler` must outlive the view model.
    OrvikAiBalanceViewModel(std::shared_ptr<OrvikUsersRepository> repository, OrvikAiBalanceArguments arguments,
                            foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                            QObject *parent = nullptr);
    ~OrvikAiBalanceViewModel() override;

    const QList<OrvikAiBalance> &balances() const { return _balances; }
    bool canRead() const { return _canRead; }
    bool streamConnected() const { return _streamConnected; }

    //! Polls from now on and reads once; the panel calls it when first shown.
    void start();
    QCoro::Task<> refresh();
    void dispose() override;

private:
    void receive(const foundation::SseEvent &event);
    void schedule();

    std::shared_ptr<OrvikUsersRepository> _repository;
    foundation::Scheduler &_scheduler;
    bool _canRead;
    bool _streamConnected;
    QList<OrvikAiBalance> _balances;
    QMetaObject::Connection _subscription;
    foundation::ScheduledCall _poll;
    int _generation = 0;
};

} // namespace quorvine::analytics
