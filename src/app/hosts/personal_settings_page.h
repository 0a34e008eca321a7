#pragma once

#include "app/hosts/module_page_host.h"
#include "tenancy/organisation_services.h"

namespace quorvine::authorization {
class AccessSnapshot;
}

namespace quorvine::app {

class SessionViewModel;

//! The host of the operator's own settings. Its profile starts from the
//! session's snapshot; every profile the view model accepts goes into the
//! session at once, so the workspace shows the new nickname and avatar
//! without reloading the snapshot.
class PersonalSettingsPage final : public ModulePageHost
{
    Q_OBJECT

public:
    //! The fallback avatar picture for the snapshot's gender.
    static QString fallbackAvatarFor(const authorization::AccessSnapshot &snapshot);
    //! The profile the settings start from: ids, nickname, avatar and phone of
    //! the snapshot, no email.
    static tenancy::SelfProfile initialProfile(const authorization::AccessSnapshot &snapshot);

    //! Throws StateFailure when the session holds no snapshot. The session must
    //! outlive the page.
    PersonalSettingsPage(tenancy::OrganisationServices &services, SessionViewModel &session,
                         tenancy::AvatarPicker pickAvatar, std::function<void()> changePassword, QWidget *parent);
};

} // namespace quorvine::app
