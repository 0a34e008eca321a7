/*
 * Implements seven feature service interfaces in one object, so calls made through different
 * interfaces end up in a single ordered log. Creating a view model passes through make(), starting
 * it through start() and showing it through view(); each writes an entry of the form "verb:name".
 * Models and caches add their own entries through a pointer to that same log, so the
 * RecordingServices object must outlive them. The profile repository and the counters are the real
 * remote classes on the given client and write nothing to the log. snapshotOf() is independent of
 * all this and builds the access data a host starts from.
 */
#pragma once

// Feature services that record what the hosts ask of them: every view model
// made, first load started, view built and view model disposed goes into one
// log, and the arguments of every view model are kept for the test to read.

#include "analytics/data/repositories/remote_orvik_users_repository.h"
#include "analytics/project_users_services.h"
#include "finance/data/remote_finance_pending_counter.h"
#include "finance/finance_account_services.h"
#include "finance/finance_data_services.h"
#include "finance/finance_flow_services.h"
#include "foundation/view_models/dispose_guard.h"
#include "marketing/data/repositories/remote_marketing_repository.h"
#include "marketing/data/services/marketing_api_service.h"
#include "marketing/marketing_services.h"
#include "projects/model_configuration_services.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/organisation_services.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

namespace hosts_testing {

using namespace quorvine;

//! A view model that writes its disposal into the log.
class RecordedModel final : public foundation::DisposeGuard
{
public:
    // `log` is borrowed and must outlive the model, since dispose() still writes to it.
    RecordedModel(QString name, QStringList *log)
        : _name(std::move(name))
        , _log(log)
    {
        // Reads the member, because the parameter has already been moved from.
        setObjectName(_name);
    }

    const QString &name() const { return _name; }

    // Logs the first disposal only; later calls pass through to the base class without a second
    // entry.
    void dispose() override
    {
        // Tested before the base class runs, which is what sets the disposed state. The entry
        // therefore also comes ahead of anything the base disposal sets off.
        if (!disposed())
            _log->append(QStringLiteral("dispose:") + _name);
        DisposeGuard::dispose();
    }

private:
    QString _name;
    QStringList *_log;
};

// Names a model for the log. One that was not made here gives "?", so a host that passes a foreign
// model shows up in the entries instead of crashing the test.
inline QString nameOf(foundation::DisposeGuard &model)
{
    auto *recorded = dynamic_cast<RecordedModel *>(&model);
    return recorded ? recorded->name() : QStringLiteral("?");
}

// Stores no configurations; it only notes when the host clears it.
class RecordedCache final : public projects::ConfigurationListCache
{
public:
    explicit RecordedCache(QStringList *log)
        : _log(log)
    {
    }
    void clear() override { _log->append(QStringLiteral("cache:clear")); }

private:
    // Borrowed from the RecordingServices that created the cache, not owned.
    QStringList *_log;
};

// Models and caches hold the address of `log`, so this object must stay in place while they live.
class RecordingServices final : public tenancy::OrganisationServices,
                                public finance::FinanceDataServices,
                                public finance::FinanceFlowServices,
                                public finance::FinanceAccountServices,
                                public analytics::ProjectUsersServices,
                                public marketing::MarketingServices,
                                public projects::ModelConfigurationServices
{
public:
    // Each real repository works through `client`; the marketing one gets it wrapped in an API
    // service that it shares.
    explicit RecordingServices(foundation::HttpApiClient &client)
        : profileRepository(client)
        , pendingCounter(client)
        , aiCounter(client)
        , withdrawCounter(std::make_shared<marketing::MarketingApiService>(client))
    {
    }

    // Entries stand in call order across all features, for example "create:users",
    // "initialize:users", "view:users", "dispose:users".
    QStringList log;
    // These stay empty until the matching call is made, so a test can also tell that it never was.
    // A repeated call overwrites the value, leaving the latest arguments.
    std::optional<tenancy::ManagementPageArguments> management;
    std::optional<tenancy::PersonalSettingsArguments> settings;
    std::optional<tenancy::ProfileViewArguments> profileView;
    std::optional<finance::OperatingFinanceArguments> flows;
    std::optional<finance::FinanceViewEntries> financeEntries;
    std::optional<finance::FinanceCategoriesArguments> categories;
    std::optional<finance::FinanceChannelAccountsArguments> channelAccounts;
    std::optional<analytics::OrvikDashboardArguments> dashboard;
    std::optional<analytics::OrvikUsersArguments> users;
    std::optional<analytics::OrvikAiBalanceArguments> balance;
    std::optional<marketing::OrvikMarketingArguments> kolMarketing;
    // A list rather than an optional, because one host may create several configuration models and
    // each set of arguments has to be kept.
    QList<projects::OrvikConfigurationArguments> configurations;
    // In order of creation. The pointers turn null once a model is deleted while the entries
    // remain, so the size still counts every model made.
    QList<QPointer<RecordedModel>> made;

    tenancy::ProfileRepository &profile() override { return profileRepository; }
    finance::FinancePendingCounter &pendingFlows() override { return pendingCounter; }
    analytics::OrvikAiContentCounter &aiContent() override { return aiCounter; }
    marketing::WithdrawTaskCounter &withdrawTasks() override { return withdrawCounter; }

    foundation::DisposeGuard *createManagementModel(tenancy::ManagementPageArguments arguments) override
    {
        // Copied out first, since the next line moves the arguments away. The module code names
        // the model, which keeps several management pages apart in the log.
        const QString code = arguments.moduleCode;
        management = std::move(arguments);
        return make(code);
    }
    QCoro::Task<> initializeManagementModel(foundation::DisposeGuard &model) override { return start(model); }
    QWidget *createManagementView(foundation::DisposeGuard &model, QWidget *header) override
    {
        return view(model, header);
    }
    foundation::DisposeGuard *createProfileModel(tenancy::PersonalSettingsArguments arguments) override
    {
        settings = std::move(arguments);
        return make(QStringLiteral("profile"));
    }
    QCoro::Task<> initializeProfileModel(foundation::DisposeGuard &model) override { return start(model); }
    QWidget *createProfileView(foundation::DisposeGuard &model, tenancy::ProfileViewArguments arguments) override
    {
        // This view is given arguments instead of a header widget, hence the null passed on.
        profileView = std::move(arguments);
        return view(model, nullptr);
    }

    foundation::DisposeGuard *createFinanceModel(finance::OperatingFinanceArguments arguments) override
    {
        flows = std::move(arguments);
        return make(QStringLiteral("finance"));
    }
    QCoro::Task<> initializeFinanceModel(foundation::DisposeGuard &model) override { return start(model); }
    QWidget *createFinanceView(foundation::DisposeGuard &model, QWidget *header,
                               finance::FinanceViewEntries entries) override
    {
        financeEntries = std::move(entries);
        return view(model, header);
    }
    // The catalog is a logged model like the others, but has no start or view call of its own
    // here.
    foundation::DisposeGuard *createIconCatalog() override { return make(QStringLiteral("icons")); }
    foundation::DisposeGuard *createCategoriesModel(finance::FinanceCategoriesArguments arguments) override
    {
        categories = arguments;
        return make(QStringLiteral("categories"));
    }
    // Logged as "initialize:categories": a refresh that serves as the first load uses the same
    // verb as the other features.
    QCoro::Task<> refreshCategoriesModel(foundation::DisposeGuard &model) override { return start(model); }
    QWidget *createCategoriesView(foundation::DisposeGuard &model, QWidget *header) override
    {
        return view(model, header);
    }
    foundation::DisposeGuard *createChannelAccountsModel(finance::FinanceChannelAccountsArguments arguments) override
    {
        channelAccounts = arguments;
        return make(QStringLiteral("channel-accounts"));
    }
    QCoro::Task<> refreshChannelAccountsModel(foundation::DisposeGuard &model) override { return start(model); }
    // The credential picker is neither stored nor used, so a test can't read it back from here.
    QWidget *createChannelAccountsView(foundation::DisposeGuard &model, QWidget *header,
                                       finance::CredentialPicker) override
    {
        return view(model, header);
    }

    foundation::DisposeGuard *createDashboardModel(analytics::OrvikDashboardArguments arguments) override
    {
        dashboard = arguments;
        return make(QStringLiteral("dashboard"));
    }
    QCoro::Task<> initializeDashboardModel(foundation::DisposeGuard &model) override { return start(model); }
    QWidget *createDashboardView(foundation::DisposeGuard &model, QWidget *header) override
    {
        return view(model, header);
    }
    foundation::DisposeGuard *createUsersModel(analytics::OrvikUsersArguments arguments) override
    {
        users = std::move(arguments);
        return make(QStringLiteral("users"));
    }
    // Has no start call of its own; after "create:balance" the model next appears when the users
    // view is built.
    foundation::DisposeGuard *createAiBalanceModel(analytics::OrvikAiBalanceArguments arguments) override
    {
        balance = arguments;
        return make(QStringLiteral("balance"));
    }
    QCoro::Task<> initializeUsersModel(foundation::DisposeGuard &model) override { return start(model); }
    // The parameters hide the members `users` and `balance`; inside the body these names mean the
    // models, not the recorded arguments.
    QWidget *createUsersView(foundation::DisposeGuard &users, foundation::DisposeGuard &balance,
                             QWidget *header) override
    {
        // Written before the view's own entry, so one call leaves "balance-view:balance" followed
        // by "view:users".
        log.append(QStringLiteral("balance-view:") + nameOf(balance));
        return view(users, header);
    }

    foundation::DisposeGuard *createMarketingModel(marketing::OrvikMarketingArguments arguments) override
    {
        kolMarketing = std::move(arguments);
        return make(QStringLiteral("marketing"));
    }
    QCoro::Task<> initializeMarketingModel(foundation::DisposeGuard &model) override { return start(model); }
    QWidget *createMarketingView(foundation::DisposeGuard &model, QWidget *header) override
    {
        return view(model, header);
    }

    std::unique_ptr<projects::ConfigurationListCache> createListCache() override
    {
        log.append(QStringLiteral("cache:create"));
        // The host owns the cache, but the cache writes into this object's log and must be gone
        // before it.
        return std::make_unique<RecordedCache>(&log);
    }
    foundation::DisposeGuard *createConfigurationModel(projects::OrvikConfigurationArguments arguments) override
    {
        // Appended as a copy, so `kind` can still be read below.
        configurations.append(arguments);
        // The kind's code serves as the name, so two models of the same kind leave identical
        // entries.
        return make(projects::orvikConfigurationKindCode(arguments.kind));
    }
    QCoro::Task<> initializeConfigurationModel(foundation::DisposeGuard &model) override { return start(model); }
    QWidget *createConfigurationView(foundation::DisposeGuard &model, QWidget *header) override
    {
        return view(model, header);
    }

    //! The entries of the log that start with `prefix`.
    QStringList entries(const QString &prefix) const
    {
        // Matches the start of an entry only: "view:" finds "view:users" but not
        // "balance-view:balance". The order of the log is kept.
        QStringList result;
        for (const QString &entry : log) {
            if (entry.startsWith(prefix))
                result.append(entry);
        }
        return result;
    }

private:
    // The model has no parent and is handed over as a raw pointer; `made` only watches it, so
    // deleting it is up to the caller.
    RecordedModel *make(const QString &name)
    {
        log.append(QStringLiteral("create:") + name);
        auto *model = new RecordedModel(name, &log);
        made.append(model);
        return model;
    }

    // A plain function rather than a coroutine: the entry is written during the call, whether or
    // not the host awaits the task.
    QCoro::Task<> start(foundation::DisposeGuard &model)
    {
        log.append(QStringLiteral("initialize:") + nameOf(model));
        return done();
    }

    // Has nothing to wait for, so a host awaiting it goes on at once.
    static QCoro::Task<> done() { co_return; }

    // Builds a parentless widget for the host to place. Its object name, such as "view-users",
    // lets a test find it in the window.
    QWidget *view(foundation::DisposeGuard &model, QWidget *header)
    {
        log.append(QStringLiteral("view:") + nameOf(model));
        auto *result = new QWidget;
        result->setObjectName(QStringLiteral("view-") + nameOf(model));
        auto *column = new QVBoxLayout(result);
        // Adding the header to the layout makes it a child of the view, so it is deleted together
        // with it. Without a header the label stands alone.
        if (header)
            column->addWidget(header);
        column->addWidget(new QLabel(nameOf(model)));
        return result;
    }

    tenancy::RemoteProfileRepository profileRepository;
    finance::RemoteFinancePendingCounter pendingCounter;
    // A complete users repository, handed out only through its counter interface.
    analytics::RemoteOrvikUsersRepository aiCounter;
    marketing::RemoteMarketingRepository withdrawCounter;
};

//! An access snapshot of user 7 in tenant 9 holding `permissions`, with the
//! modules given as (code, display name).
inline authorization::AccessSnapshot snapshotOf(const QStringList &permissions,
                                                const QList<std::pair<QString, QString>> &modules = {},
                                                std::optional<QString> gender = std::nullopt)
{
    // Built as JSON and read by fromJson(), so the snapshot goes through the real parsing instead
    // of being put together field by field.
    foundation::Json context = foundation::Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "9";
    context["nickname"] = "周小青";
    context["tenant_name"] = "青藤科技";
    context["administrator"] = false;
    // Without a gender the key is left out altogether, not sent as null.
    if (gender)
        context["gender"] = gender->toStdString();
    foundation::Json granted = foundation::Json::array();
    for (const QString &permission : permissions)
        granted.push_back(permission.toStdString());
    context["permissions"] = granted;
    foundation::Json list = foundation::Json::array();
    // Incremented before use, so the first module gets the id "101" and the second "102". The ids
    // are strings, like those of the user and the tenant.
    int id = 100;
    for (const auto &[code, name] : modules) {
        foundation::Json module = foundation::Json::object();
        module["id"] = std::to_string(++id);
        module["module_code"] = code.toStdString();
        module["module_name"] = name.toStdString();
        list.push_back(module);
    }
    // With no modules given, `list` is still an empty array and not a null value.
    return authorization::AccessSnapshot::fromJson(context, list);
}

} // namespace hosts_testing
