#pragma once

#include <QCoroTask>

#include <functional>

class QWidget;

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::marketing {

class MarketingWithdrawEvents;
class WithdrawTaskCounter;

//! An action that completes when its work is done; empty where there is none.
using MarketingAction = std::function<QCoro::Task<>()>;

//! What the KOL marketing view model is made with.
struct OrvikMarketingArguments
{
    //! "INCREMENT_MARKETING_ORVIK.WRITE".
    bool canWrite = false;
    //! "INCREMENT_MARKETING_ORVIK.READ".
    bool canRead = false;
    //! Reads the workspace's pending-withdrawal badge again; empty without the badge.
    MarketingAction onWithdrawChanged;
    //! The workspace's withdrawal events; none without the badge. They outlive
    //! the view model only while the badge's permission holds, so the view
    //! model follows their `closed`.
    MarketingWithdrawEvents *withdrawEvents = nullptr;
};

//! What the workspace needs of the KOL marketing: its screen and the
//! marketing repository's count of pending withdrawal tasks. Made once; holds
//! its repositories. View models come back as DisposeGuard objects that the
//! caller owns and ends with `dispose()` and then `deleteLater()`.
class MarketingServices
{
public:
    virtual ~MarketingServices();

    virtual WithdrawTaskCounter &withdrawTasks() = 0;

    virtual foundation::DisposeGuard *createMarketingModel(OrvikMarketingArguments arguments) = 0;
    //! Subscribes to the withdrawal changes when both flags are set and the
    //! events are given, then loads the first page when the read flag is set.
    virtual QCoro::Task<> initializeMarketingModel(foundation::DisposeGuard &model) = 0;
    virtual QWidget *createMarketingView(foundation::DisposeGuard &model, QWidget *header) = 0;
};

} // namespace quorvine::marketing
