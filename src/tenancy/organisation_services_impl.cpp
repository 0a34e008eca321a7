/*
 * Routes each call of the organisation area to the screen module it belongs to. Creation picks the
 * module by the code in the arguments, while the later first-load and view calls pick it by the
 * type of the view model they are given, so no table of created models is kept. Whatever no module
 * claims goes to the optional fallback, or is refused without one. The profile calls stand apart:
 * they accept one type and never use the fallback. A model is made first, then passed to the
 * first-load and view calls.
 */
#include "tenancy/organisation_services_impl.h"

#include "foundation/failure.h"
#include "foundation/ui/invalid_argument.h"
#include "tenancy/companies_page.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/models/organization_view_model.h"
#include "tenancy/models/profile_view_model.h"
#include "tenancy/roles_management.h"
#include "tenancy/ui/organization/organization_view.h"
#include "tenancy/ui/profile/profile_view.h"
#include "tenancy/users_page.h"

#include <utility>

namespace quorvine::tenancy {

namespace {

// The directory model is built by this class itself, so its code stands here; the other three
// codes come from their modules' namespaces.
const QString directoryCode = QStringLiteral("SYSTEM_DEPARTMENT_POSITION");

} // namespace

OrganisationServicesImpl::OrganisationServicesImpl(TenancyRepositories repositories,
                                                   std::shared_ptr<ProfileRepository> profile,
                                                   OrganisationServices *fallback, const foundation::Clock *clock)
    : _repositories(std::move(repositories))
    , _profile(std::move(profile))
    , _fallback(fallback)
    , _clock(clock)
{
}

std::unique_ptr<OrganisationServicesImpl> OrganisationServicesImpl::remote(foundation::HttpApiClient &client,
                                                                           OrganisationServices *fallback)
{
    // Both repository sets share one client. No clock is passed, so `_clock` stays null, which
    // stands for the system clock.
    return std::make_unique<OrganisationServicesImpl>(TenancyRepositories::remote(client),
                                                      std::make_shared<RemoteProfileRepository>(client), fallback);
}

OrganisationServicesImpl::~OrganisationServicesImpl() = default;

ProfileRepository &OrganisationServicesImpl::profile()
{
    // Dereferenced without a test, so the constructor needs a non-null profile repository.
    return *_profile;
}

OrganisationServices &OrganisationServicesImpl::fallback(const QString &moduleCode) const
{
    // With no fallback the call ends in an exception carrying `moduleCode`; callers that know only
    // the model pass an empty code.
    if (!_fallback)
        throw foundation::InvalidArgument(QStringLiteral("module"), moduleCode, QStringLiteral("没有对应的管理页面"));
    return *_fallback;
}

foundation::DisposeGuard *OrganisationServicesImpl::createManagementModel(ManagementPageArguments arguments)
{
    if (arguments.moduleCode == directoryCode)
        return createDirectoryModel(std::move(arguments));
    // The null clock is resolved here, whereas the directory model receives the pointer as it is.
    if (arguments.moduleCode == companies_page::moduleCode)
        return companies_page::createModel(_repositories.tenants(), arguments,
                                           _clock ? *_clock : foundation::Clock::system());
    if (arguments.moduleCode == users_page::moduleCode)
        return users_page::createModel(_repositories, std::move(arguments));
    if (arguments.moduleCode == roles_management::moduleCode)
        return roles_management::createModel(_repositories.roles(), std::move(arguments));
    // A copy, so that the code named in a refusal does not depend on when `arguments` is moved
    // from.
    const QString code = arguments.moduleCode;
    return fallback(code).createManagementModel(std::move(arguments));
}

QCoro::Task<> OrganisationServicesImpl::initializeManagementModel(foundation::DisposeGuard &model)
{
    // The cast gives null for any other type, which lets the tests run one after another until one
    // matches.
    if (auto *directory = qobject_cast<OrganizationViewModel *>(&model))
        return directory->initialize();
    if (companies_page::owns(model))
        return companies_page::initializeModel(model);
    // Tested before the call because the module's own `initialize` quietly does nothing for a
    // foreign model, which would keep the fallback from being reached.
    if (roles_management::modelOf(model))
        return roles_management::initialize(model);
    if (users_page::owns(model))
        return users_page::initialize(model);
    // This function is not a coroutine, so a missing fallback throws at the call itself, before
    // there is a task to await.
    return fallback(QString()).initializeManagementModel(model);
}

QWidget *OrganisationServicesImpl::createManagementView(foundation::DisposeGuard &model, QWidget *header)
{
    if (auto *directory = qobject_cast<OrganizationViewModel *>(&model))
        return new OrganizationView(directory, header);
    if (companies_page::owns(model))
        return companies_page::createView(model, header);
    if (roles_management::modelOf(model))
        return roles_management::createView(model, header);
    if (users_page::owns(model))
        return users_page::createView(model, header);
    return fallback(QString()).createManagementView(model, header);
}

// Departments and positions.

foundation::DisposeGuard *OrganisationServicesImpl::createDirectoryModel(ManagementPageArguments arguments) const
{
    return new OrganizationViewModel(_repositories.directory(), std::move(arguments.snapshot),
                                     std::move(arguments.refreshAccess), _clock);
}

// The operator's own profile.

foundation::DisposeGuard *OrganisationServicesImpl::createProfileModel(PersonalSettingsArguments arguments)
{
    // Works on the same repository that `profile()` hands out. No parent is passed, so the caller
    // has to end the object.
    return new ProfileViewModel(_profile, std::move(arguments.pickAvatar), std::move(arguments.initialProfile),
                                std::move(arguments.onProfileAccepted));
}

QCoro::Task<> OrganisationServicesImpl::initializeProfileModel(foundation::DisposeGuard &model)
{
    auto *profile = qobject_cast<ProfileViewModel *>(&model);
    // A foreign model is an error here even when a fallback is set, and it is thrown at the call,
    // not from the returned task.
    if (!profile)
        throw foundation::ArgumentFailure(QStringLiteral("不是个人资料的视图模型"));
    return profile->initialize();
}

QWidget *OrganisationServicesImpl::createProfileView(foundation::DisposeGuard &model, ProfileViewArguments arguments)
{
    auto *profile = qobject_cast<ProfileViewModel *>(&model);
    if (!profile)
        throw foundation::ArgumentFailure(QStringLiteral("不是个人资料的视图模型"));
    return new ProfileView(profile, std::move(arguments.changePassword), std::move(arguments.fallbackAvatar));
}

} // namespace quorvine::tenancy
