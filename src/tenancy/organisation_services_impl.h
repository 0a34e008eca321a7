#pragma once

#include "foundation/async/scheduler.h"
#include "tenancy/data/repositories/tenancy_repositories.h"
#include "tenancy/organisation_services.h"

#include <memory>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::tenancy {

//! The organisation area's own screens behind the workspace's page hosts.
//! It makes the companies, users, roles, departments and positions, and
//! personal profile screens; every other management screen goes to `fallback` until
//! this area makes it too (without one, such a code is refused).
class OrganisationServicesImpl final : public OrganisationServices
{
public:
    //! `fallback` (optional), `clock` (none: the system clock) and the
    //! repositories' client must outlive this object.
    OrganisationServicesImpl(TenancyRepositories repositories, std::shared_ptr<ProfileRepository> profile,
                             OrganisationServices *fallback = nullptr, const foundation::Clock *clock = nullptr);
    //! The remote repositories over `client`.
    static std::unique_ptr<OrganisationServicesImpl> remote(foundation::HttpApiClient &client,
                                                            OrganisationServices *fallback = nullptr);
    ~OrganisationServicesImpl() override;

    ProfileRepository &profile() override;

    foundation::DisposeGuard *createManagementModel(ManagementPageArguments arguments) override;
    QCoro::Task<> initializeManagementModel(foundation::DisposeGuard &model) override;
    QWidget *createManagementView(foundation::DisposeGuard &model, QWidget *header) override;

    foundation::DisposeGuard *createProfileModel(PersonalSettingsArguments arguments) override;
    QCoro::Task<> initializeProfileModel(foundation::DisposeGuard &model) override;
    QWidget *createProfileView(foundation::DisposeGuard &model, ProfileViewArguments arguments) override;

private:
    OrganisationServices &fallback(const QString &moduleCode) const;

    // Departments and positions.
    foundation::DisposeGuard *createDirectoryModel(ManagementPageArguments arguments) const;

    TenancyRepositories _repositories;
    std::shared_ptr<ProfileRepository> _profile;
    OrganisationServices *_fallback;
    const foundation::Clock *_clock;
};

} // namespace quorvine::tenancy
