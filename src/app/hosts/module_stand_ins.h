#pragma once

#include "finance/data/remote_finance_pending_counter.h"
#include "finance/finance_account_services.h"
#include "finance/finance_data_services.h"
#include "finance/finance_flow_services.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/organisation_services.h"

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::app {

//! The services of every feature area until that area brings its own: inert
//! view models and, as every screen, the page header over the development
//! notice, keyed "module-placeholder-" and the module code. What the
//! workspace needs for real is real: the profile repository (for the logo
//! upload) and the count of the finance sidebar badge, over the client. The
//! settings screen adds a "修改密码" button that runs the change-password action.
class ModuleStandIns final : public tenancy::OrganisationServices,
                             public finance::FinanceDataServices,
                             public finance::FinanceFlowServices,
                             public finance::FinanceAccountServices
{
public:
    static inline const QString placeholderPrefix = QStringLiteral("module-placeholder-");
    //! The code the settings screen is keyed with.
    static inline const QString settingsCode = QStringLiteral("settings");

    //! `client` must outlive the stand-ins.
    explicit ModuleStandIns(foundation::HttpApiClient &client);
    ~ModuleStandIns() override;

    // organisation
    tenancy::ProfileRepository &profile() override { return _profile; }
    foundation::DisposeGuard *createManagementModel(tenancy::ManagementPageArguments arguments) override;
    QCoro::Task<> initializeManagementModel(foundation::DisposeGuard &model) override;
    QWidget *createManagementView(foundation::DisposeGuard &model, QWidget *header) override;
    foundation::DisposeGuard *createProfileModel(tenancy::PersonalSettingsArguments arguments) override;
    QCoro::Task<> initializeProfileModel(foundation::DisposeGuard &model) override;
    QWidget *createProfileView(foundation::DisposeGuard &model, tenancy::ProfileViewArguments arguments) override;

    // finance
    finance::FinancePendingCounter &pendingFlows() override { return _pendingFlows; }
    foundation::DisposeGuard *createFinanceModel(finance::OperatingFinanceArguments arguments) override;
    QCoro::Task<> initializeFinanceModel(foundation::DisposeGuard &model) override;
    QWidget *createFinanceView(foundation::DisposeGuard &model, QWidget *header,
                               finance::FinanceViewEntries entries) override;
    foundation::DisposeGuard *createIconCatalog() override;
    foundation::DisposeGuard *createCategoriesModel(finance::FinanceCategoriesArguments arguments) override;
    QCoro::Task<> refreshCategoriesModel(foundation::DisposeGuard &model) override;
    QWidget *createCategoriesView(foundation::DisposeGuard &model, QWidget *header) override;
    foundation::DisposeGuard *createChannelAccountsModel(finance::FinanceChannelAccountsArguments arguments) override;
    QCoro::Task<> refreshChannelAccountsModel(foundation::DisposeGuard &model) override;
    QWidget *createChannelAccountsView(foundation::DisposeGuard &model, QWidget *header,
                                       finance::CredentialPicker pickPaymentCredential) override;


private:
    static foundation::DisposeGuard *inert(const QString &code);
    static QCoro::Task<> nothingToLoad();
    static QWidget *placeholder(foundation::DisposeGuard &model, QWidget *header);

    tenancy::RemoteProfileRepository _profile;
    finance::RemoteFinancePendingCounter _pendingFlows;
};

} // namespace quorvine::app
