/*
 * Builds the settings page around a profile model that is seeded from the session's snapshot. The
 * constructor takes the starting profile and the fallback avatar from the snapshot, makes and
 * adopts the model, starts its first load and sets the view. Accepted profiles travel the other
 * way, through a callback that writes them into the session.
 */
#include "app/hosts/personal_settings_page.h"

#include "app/session/session_view_model.h"
#include "app/workspace/rail/account_avatar_asset.h"
#include "foundation/failure.h"

namespace quorvine::app {

QString PersonalSettingsPage::fallbackAvatarFor(const authorization::AccessSnapshot &snapshot)
{
    return accountAvatarAsset(snapshot.gender());
}

// An empty phone in the snapshot becomes an absent one in the profile. The callback in the
// constructor does the reverse and hands the session an empty string for an absent phone.
tenancy::SelfProfile PersonalSettingsPage::initialProfile(const authorization::AccessSnapshot &snapshot)
{
    tenancy::SelfProfile profile{snapshot.userId(), snapshot.tenantId(), snapshot.nickname(), snapshot.avatarUrl(),
                                 std::nullopt, std::nullopt};
    if (!snapshot.phone().isEmpty())
        profile.phone = snapshot.phone();
    return profile;
}

namespace {

const authorization::AccessSnapshot &requireSnapshot(const SessionViewModel &session)
{
    if (!session.snapshot())
        throw foundation::StateFailure(QStringLiteral("未登录"));
    return *session.snapshot();
}

} // namespace

PersonalSettingsPage::PersonalSettingsPage(tenancy::OrganisationServices &services, SessionViewModel &session,
                                           tenancy::AvatarPicker pickAvatar, std::function<void()> changePassword,
                                           QWidget *parent)
    : ModulePageHost(parent)
{
    // Comes before anything is created: without a snapshot this throws while no model exists and
    // no load is running.
    const authorization::AccessSnapshot &snapshot = requireSnapshot(session);
    const QString fallbackAvatar = fallbackAvatarFor(snapshot);

    // The callback is handed to the model and may be called later, so it holds the session through
    // a QPointer; once the session is deleted, the pointer reads null and the update is dropped.
    auto onProfileAccepted = [guard = QPointer<SessionViewModel>(&session)](const tenancy::SelfProfile &profile) {
        if (guard)
            guard->updateProfile(profile.userId, profile.tenantId, profile.nickname, profile.avatarUrl,
                                 profile.phone.value_or(QString()));
    };
    tenancy::PersonalSettingsArguments arguments{initialProfile(snapshot), std::move(pickAvatar),
                                                 std::move(onProfileAccepted)};
    foundation::DisposeGuard *model = adopt(services.createProfileModel(std::move(arguments)));
    startLoad(services.initializeProfileModel(*model), "own profile first load");

    tenancy::ProfileViewArguments view;
    view.changePassword = std::move(changePassword);
    view.fallbackAvatar = fallbackAvatar;
    setView(services.createProfileView(*model, std::move(view)));
}

} // namespace quorvine::app
