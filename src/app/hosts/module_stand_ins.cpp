/*
 * Answers the feature service interfaces with placeholders. Each model is an inert one holding a
 * module code, each load finishes at once, and each view reads the code back from its model to key
 * the development panel. The page hosts can therefore run their usual sequence of model, load and
 * view unchanged. The profile repository and the pending counter are the exception and work over
 * the shared client.
 */
#include "app/hosts/module_stand_ins.h"

#include "app/hosts/development_panel.h"
#include "app/hosts/inert_view_model.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/panels/work_panel.h"

#include <QVBoxLayout>

namespace quorvine::app {

using foundation::DisposeGuard;

ModuleStandIns::ModuleStandIns(foundation::HttpApiClient &client)
    : _profile(client)
    , _pendingFlows(client)
{
}

ModuleStandIns::~ModuleStandIns() = default;

// The model is made without a parent, so the caller has to take ownership, as the page hosts do
// through `adopt`.
DisposeGuard *ModuleStandIns::inert(const QString &code)
{
    return new InertViewModel(code);
}

// The `co_return` makes this a coroutine; it never suspends, so an awaiting caller continues
// directly.
QCoro::Task<> ModuleStandIns::nothingToLoad()
{
    co_return;
}

QWidget *ModuleStandIns::placeholder(DisposeGuard &model, QWidget *header)
{
    // A model of another type is tolerated: the cast gives null, the code stays empty and the key
    // is the bare prefix.
    const auto *inertModel = qobject_cast<InertViewModel *>(&model);
    const QString code = inertModel ? inertModel->moduleCode() : QString();
    return developmentPanel(header, placeholderPrefix + code, foundation::WorkPanel::modulePadding());
}

// The one model whose code comes from the caller: "SYSTEM_ROLE_PERMISSION" leads to a view keyed
// "module-placeholder-SYSTEM_ROLE_PERMISSION".
DisposeGuard *ModuleStandIns::createManagementModel(tenancy::ManagementPageArguments arguments)
{
    return inert(arguments.moduleCode);
}

QCoro::Task<> ModuleStandIns::initializeManagementModel(DisposeGuard &)
{
    return nothingToLoad();
}

QWidget *ModuleStandIns::createManagementView(DisposeGuard &model, QWidget *header)
{
    return placeholder(model, header);
}

DisposeGuard *ModuleStandIns::createProfileModel(tenancy::PersonalSettingsArguments)
{
    return inert(settingsCode);
}

QCoro::Task<> ModuleStandIns::initializeProfileModel(DisposeGuard &)
{
    return nothingToLoad();
}

// Unlike the other views, this one receives no header and builds its own, with the password button
// as its content.
QWidget *ModuleStandIns::createProfileView(DisposeGuard &model, tenancy::ProfileViewArguments arguments)
{
    auto *changePassword =
        new foundation::ActionButton(QStringLiteral("修改密码"), std::move(arguments.changePassword));
    changePassword->setObjectName(QStringLiteral("settings-change-password"));
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(changePassword);
    // Takes up the remaining width, so the button keeps its natural size at the start of the row.
    row->addStretch(1);
    return placeholder(model, header);
}

// The code must match `OperatingFinancePage::moduleCode`, as it is repeated here by hand.
DisposeGuard *ModuleStandIns::createFinanceModel(finance::OperatingFinanceArguments)
{
    return inert(QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW"));
}

QCoro::Task<> ModuleStandIns::initializeFinanceModel(DisposeGuard &)
{
    return nothingToLoad();
}

QWidget *ModuleStandIns::createFinanceView(DisposeGuard &model, QWidget *header, finance::FinanceViewEntries)
{
    return placeholder(model, header);
}

// Has no load or view of its own in this class; it is handed to the finance models as an argument.
DisposeGuard *ModuleStandIns::createIconCatalog()
{
    return inert(QStringLiteral("finance-icon-catalog"));
}

// The spelling of the code follows `FinanceCategoriesPage::moduleCode`; changing it in one place
// only would make the two differ.
DisposeGuard *ModuleStandIns::createCategoriesModel(finance::FinanceCategoriesArguments)
{
    return inert(QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT"));
}

QCoro::Task<> ModuleStandIns::refreshCategoriesModel(DisposeGuard &)
{
    return nothingToLoad();
}

QWidget *ModuleStandIns::createCategoriesView(DisposeGuard &model, QWidget *header)
{
    return placeholder(model, header);
}

DisposeGuard *ModuleStandIns::createChannelAccountsModel(finance::FinanceChannelAccountsArguments)
{
    return inert(QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT"));
}

QCoro::Task<> ModuleStandIns::refreshChannelAccountsModel(DisposeGuard &)
{
    return nothingToLoad();
}

// The picker is dropped, since the placeholder has nothing that could open it.
QWidget *ModuleStandIns::createChannelAccountsView(DisposeGuard &model, QWidget *header, finance::CredentialPicker)
{
    return placeholder(model, header);
}

} // namespace quorvine::app
