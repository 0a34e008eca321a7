#pragma once

#include "authorization/access_snapshot.h"
#include "foundation/picked_file.h"
#include "tenancy/data/self_profile.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::tenancy {

class ProfileRepository;

//! Reloads the operator's access snapshot, superseding a running reload (the
//! session's forced access refresh).
using AccessRefresh = std::function<QCoro::Task<>()>;
//! Lets the operator choose an avatar picture; none when the choice was cancelled.
using AvatarPicker = std::function<QCoro::Task<std::optional<foundation::PickedFile>>()>;

//! What one organisation management screen is made with. `moduleCode` is one
//! of "SYSTEM_USER_MANAGEMENT" (users, with the directory for the filters),
//! "SYSTEM_ROLE_PERMISSION" (roles, empty keyword), "SYSTEM_TENANT_MANAGEMENT"
//! (companies) and "SYSTEM_DEPARTMENT_POSITION" (departments and positions);
//! the host refuses any other code before it asks. The companies screen takes
//! no refresh; the others run it after changes to the operator's own access.
struct ManagementPageArguments
{
    QString moduleCode;
    authorization::AccessSnapshot snapshot;
    AccessRefresh refreshAccess;
};

//! What the personal profile view model is made with: the profile filled in
//! from the access snapshot (user id, tenant id, nickname, avatar address,
//! phone; no email), the avatar picker, and the callback that receives every
//! profile the view model accepts.
struct PersonalSettingsArguments
{
    SelfProfile initialProfile;
    AvatarPicker pickAvatar;
    std::function<void(const SelfProfile &)> onProfileAccepted;
};

//! What the personal profile screen is built with besides its view model:
//! the action that opens the change-password dialog and the resource path of
//! the fallback avatar picture (for the operator's gender).
struct ProfileViewArguments
{
    std::function<void()> changePassword;
    QString fallbackAvatar;
};

//! What the workspace needs of the organisation and access administration:
//! the four management screens, the personal settings screen and the profile
//! repository (whose company-logo upload the workspace runs itself).
//!
//! Made once over the service client; holds its repositories for the life of
//! the console. View models come back as DisposeGuard objects that the caller
//! owns and ends with `dispose()` and then `deleteLater()`; the first-load and
//! view calls take only view models this object made. No call runs the first
//! load on its own: the host starts it.
class OrganisationServices
{
public:
    virtual ~OrganisationServices();

    virtual ProfileRepository &profile() = 0;

    //! The view model of one management screen (see ManagementPageArguments).
    virtual foundation::DisposeGuard *createManagementModel(ManagementPageArguments arguments) = 0;
    //! Its first load (`initialize`): each view model checks its own read permission.
    virtual QCoro::Task<> initializeManagementModel(foundation::DisposeGuard &model) = 0;
    //! The management screen over `model`, with `header` at its top.
    virtual QWidget *createManagementView(foundation::DisposeGuard &model, QWidget *header) = 0;

    virtual foundation::DisposeGuard *createProfileModel(PersonalSettingsArguments arguments) = 0;
    //! Loads the own profile; a failure becomes the view model's error text.
    virtual QCoro::Task<> initializeProfileModel(foundation::DisposeGuard &model) = 0;
    virtual QWidget *createProfileView(foundation::DisposeGuard &model, ProfileViewArguments arguments) = 0;
};

} // namespace quorvine::tenancy
