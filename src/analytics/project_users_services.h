#pragma once

#include "foundation/events/session_event_feed.h"

#include <QCoroTask>

#include <functional>

class QWidget;

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::analytics {

class OrvikAiContentCounter;

//! An action that completes when its work is done; empty where there is none.
using AnalyticsAction = std::function<QCoro::Task<>()>;

//! What the data dashboard view model is made with.
struct OrvikDashboardArguments
{
    //! The snapshot allows "DATA_ANALYSIS_ORVIK.READ".
    bool canRead = false;
};

//! What the project-users view model is made with.
struct OrvikUsersArguments
{
    //! "USER_MANAGEMENT_ORVIK.WRITE".
    bool canWrite = false;
    //! "USER_MANAGEMENT_ORVIK.READ".
    bool canRead = false;
    //! Reads the workspace's missing-AI badge again; empty without the badge.
    AnalyticsAction onAiContentChanged;
};

//! What the AI balance view model is made with: it subscribes to `events`
//! at construction when `canRead` is set and polls while the stream is down.
struct OrvikAiBalanceArguments
{
    //! "USER_MANAGEMENT_ORVIK.READ".
    bool canRead = false;
    //! Whether the event stream was up when the host was made.
    bool eventsConnected = false;
    foundation::SessionEventFeed *events = nullptr;
};

//! What the workspace needs of the project users, AI analysis and dashboard:
//! the dashboard and project-users screens and the users repository's count
//! of users without AI content. Made once; holds its repositories. View
//! models come back as DisposeGuard objects that the caller owns and ends
//! with `dispose()` and then `deleteLater()`.
class ProjectUsersServices
{
public:
    virtual ~ProjectUsersServices();

    virtual OrvikAiContentCounter &aiContent() = 0;

    virtual foundation::DisposeGuard *createDashboardModel(OrvikDashboardArguments arguments) = 0;
    //! Loads once when the read flag is set.
    virtual QCoro::Task<> initializeDashboardModel(foundation::DisposeGuard &model) = 0;
    virtual QWidget *createDashboardView(foundation::DisposeGuard &model, QWidget *header) = 0;

    virtual foundation::DisposeGuard *createUsersModel(OrvikUsersArguments arguments) = 0;
    //! Never started by the host: its screen starts it.
    virtual foundation::DisposeGuard *createAiBalanceModel(OrvikAiBalanceArguments arguments) = 0;
    //! Loads the first page when the read flag is set.
    virtual QCoro::Task<> initializeUsersModel(foundation::DisposeGuard &users) = 0;
    virtual QWidget *createUsersView(foundation::DisposeGuard &users, foundation::DisposeGuard &balance,
                                     QWidget *header) = 0;
};

} // namespace quorvine::analytics
