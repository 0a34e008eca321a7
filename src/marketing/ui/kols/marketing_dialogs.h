#pragma once

#include "foundation/admin_password.h"
#include "marketing/data/kol.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace quorvine::marketing {

class MarketingCandidateViewModel;
class MarketingDetailViewModel;
class MarketingViewModel;
class MarketingWithdrawRequestsViewModel;

//! One submission of the add dialog: the typed rate and the administrator
//! password; true when the KOL was made.
using KolSubmission = std::function<QCoro::Task<bool>(QString rateText, foundation::AdminPassword password)>;

//! How the KOL screen opens its dialogs. Each opener shows its dialog over
//! `context` and completes when it has closed; the models are the screen's
//! (the withdrawal requests model is the dialog's to start and end). An
//! empty opener opens nothing.
struct MarketingDialogs
{
    //! The commission rate of `kol`; true when it was saved.
    std::function<QCoro::Task<bool>(QWidget *context, MarketingViewModel *model, Kol kol)> editRate;
    std::function<QCoro::Task<>(QWidget *context, MarketingDetailViewModel *model)> invitees;
    //! The add dialog runs `submit` for every submission it makes.
    std::function<QCoro::Task<>(QWidget *context, MarketingCandidateViewModel *model, KolSubmission submit)> add;
    std::function<QCoro::Task<>(QWidget *context, MarketingWithdrawRequestsViewModel *model)> withdrawRequests;
};

} // namespace quorvine::marketing
