/*
 * Builds gallery samples of the company screen, the grants dialog, an expiry date picker and the
 * module name editor. Both view models get their data from SampleTenants, which answers from fixed
 * lists, and their time from StillClock, so neither a server nor the real date affects them. The
 * lists lean on each other: grant ids name module ids, grant dates are chosen around the clock's
 * date, and grantsDialog picks companies by position. Change them together. The builders return a
 * new widget and leave its ownership to the caller.
 */
#include "gallery_registry.h"

#include "foundation/async/task.h"
#include "foundation/components/dates/app_date_time_picker_dialog.h"
#include "foundation/json.h"
#include "tenancy/data/repositories/tenant_repository.h"
#include "tenancy/models/tenant_grants_view_model.h"
#include "tenancy/models/tenants_view_model.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/companies/tenant_grants_dialog.h"
#include "tenancy/ui/companies/tenants_view.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;

namespace {

//! A clock that always reads 2026-12-15 12:00 in Beijing.
class StillClock final : public Clock
{
public:
    // Beijing is eight hours ahead of UTC, so noon there is written as 04:00 UTC.
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 15), QTime(4, 0), Qt::UTC); }
};

// The clock is built on first use and lives until the program exits, so a reference handed to a
// view model stays valid however long its sample is shown.
StillClock &stillClock()
{
    static StillClock clock;
    return clock;
}

// Writes the company as service JSON, so that sampleCompanies goes through TenantEntry::fromJson
// instead of filling the entry's fields by hand.
Json tenantJson(const char *id, const char *name, const char *type, const char *status, Json modules,
                const char *code)
{
    Json value = Json::object();
    value["id"] = id;
    value["tenant_name"] = name;
    value["tenant_code"] = code;
    value["tenant_type"] = type;
    value["tenant_status"] = status;
    // The parameter was taken by value, so the move empties only this function's own copy.
    value["enabled_modules"] = std::move(modules);
    return value;
}

// The order counts: grantsDialog takes index 0 as the platform company and index 1 as the
// customer. The third entry adds a disabled company with an empty code.
QList<TenantEntry> sampleCompanies()
{
    return {
        TenantEntry::fromJson(tenantJson("1", "平台运营中心", "PLATFORM", "ENABLED", Json::array(), "PLATFORM")),
        TenantEntry::fromJson(tenantJson("2", "华东贸易有限公司", "CUSTOMER", "ENABLED",
                                         Json::array({"财务收支:流水", "财务收支:分类", "用户管理", "营销活动:优惠券"}),
                                         "EAST_TRADE")),
        TenantEntry::fromJson(tenantJson("3", "北方物流", "CUSTOMER", "DISABLED", Json::array({"项目管理"}), "")),
    };
}

// Only the name is read as UTF-8. Ids and codes are read as Latin-1, so a Chinese character in one
// of them would come out garbled.
ModuleOption moduleOf(const char *id, const char *name, const char *code, bool builtin = false,
                      bool platformAudience = false)
{
    return ModuleOption{DomainId(QString::fromLatin1(id)), QString::fromUtf8(name), QString::fromLatin1(code), builtin,
                        platformAudience};
}

// A single date is taken as the start; to give only an expiry, pass std::nullopt before it.
ModuleGrant grantOf(const char *id, const char *status, std::optional<QDateTime> startsAt = std::nullopt,
                    std::optional<QDateTime> expiresAt = std::nullopt)
{
    return ModuleGrant{DomainId(QString::fromLatin1(id)), QString::fromLatin1(status), startsAt, expiresAt};
}

//! Answers at once from fixed companies, modules and grants; changes do nothing.
class SampleTenants final : public TenantRepository
{
public:
    QCoro::Task<PageResult<TenantEntry>> list(QString, qint64 page, int pageSize) override
    {
        // The total of 3 is written by hand and has to match the length of sampleCompanies. The
        // search text is ignored, and the same three companies come back for whatever page is
        // asked.
        co_return PageResult<TenantEntry>(sampleCompanies(), 3, page, pageSize);
    }
    QCoro::Task<CreatedAccount> create(TenantDraft) override
    {
        co_return CreatedAccount::fromJson(
            Json::parse(R"({"user":{"id":"31","nickname":"张三","status":"ENABLED","username":"zhangsan01"}})"));
    }
    QCoro::Task<> update(DomainId, QString) override { co_return; }
    QCoro::Task<> setStatus(DomainId, QString) override { co_return; }
    QCoro::Task<> remove(DomainId) override { co_return; }
    QCoro::Task<> reorder(QString, qint64, int, QList<DomainId>, QList<DomainId>) override { co_return; }
    QCoro::Task<QList<ModuleGrant>> grants(DomainId) override
    {
        // 16:00 UTC on 31 January is midnight on 1 February 2027 in Beijing. That is after
        // StillClock's present, so grant 2 is enabled but has not begun.
        const QDateTime future(QDate(2027, 1, 31), QTime(16, 0), Qt::UTC);
        // Covers a grant without dates, one with a later start and a suspended one with both ends.
        // The last expires at 15:59:59 UTC, which is 23:59:59 on 31 January in Beijing. Modules 3,
        // 4 and 6 have no grant.
        co_return QList<ModuleGrant>{
            grantOf("1", "ENABLED"),
            grantOf("2", "ENABLED", future),
            grantOf("5", "SUSPENDED", QDateTime(QDate(2026, 6, 1), QTime(0, 0), Qt::UTC),
                    QDateTime(QDate(2027, 1, 31), QTime(15, 59, 59), Qt::UTC)),
        };
    }
    QCoro::Task<QList<ModuleOption>> modules(DomainId) override
    {
        // The colon in a name separates menu levels, so modules 1 and 2 share the first level
        // 财务收支, the group that grantsDialog expands. Module 3 sets both flags, module 4 only the
        // builtin one.
        co_return QList<ModuleOption>{
            moduleOf("1", "财务收支:流水", "FINANCE_FLOW"),   moduleOf("2", "财务收支:分类", "FINANCE_CATEGORY"),
            moduleOf("3", "用户管理", "SYSTEM_USER", true, true), moduleOf("4", "角色权限", "SYSTEM_ROLE", true),
            moduleOf("5", "营销活动", "MARKETING"),           moduleOf("6", "项目管理", "PROJECTS"),
        };
    }
    QCoro::Task<> grant(DomainId, DomainId, GrantDraft) override { co_return; }
    QCoro::Task<> renameModule(ModuleOption, QString) override { co_return; }
    QCoro::Task<> reorderModules(QList<DomainId>, QList<DomainId>) override { co_return; }
};

// The write code is granted in both cases, so the sample without read shows a user who may change
// companies but not read them.
QWidget *companiesScreen(bool canRead)
{
    QStringList codes{TenantsViewModel::writeCode};
    if (canRead)
        codes.append(TenantsViewModel::readCode);
    auto *box = new QWidget;
    box->resize(1180, 520);
    auto *model = new TenantsViewModel(std::make_shared<SampleTenants>(), quorvine::testing::tenancyAccess(codes, true),
                                       stillClock(), box);
    // Started without waiting, since this builder is not a coroutine and has to return the widget
    // itself.
    detach(model->initialize(), "gallery companies");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TenantsView(model, new QLabel(QStringLiteral("公司管理"))));
    return box;
}

// Any type other than "PLATFORM" selects the customer company.
QWidget *grantsDialog(const char *type)
{
    // Wrapping the pointer in a QByteArray makes == compare the characters; two plain char
    // pointers would be compared by address.
    TenantEntry company = sampleCompanies().at(QByteArray(type) == "PLATFORM" ? 0 : 1);
    auto *model = new TenantGrantsViewModel(std::make_shared<SampleTenants>(), company,
                                            company.tenantType == QStringLiteral("CUSTOMER"), true, {}, stillClock());
    auto *dialog = new TenantGrantsDialog(model);
    // The button is looked up by the group's name. When no button matches, the dialog stays as it
    // opened, so renaming the 财务收支 modules also means changing this string.
    if (auto *expand = dialog->findChild<QAbstractButton *>(QStringLiteral("module-expand-MENU:财务收支")))
        expand->click();
    return dialog;
}

QWidget *expiryPicker()
{
    AppDateTimePickerOptions options;
    options.mode = AppDateTimePickerMode::date;
    options.range = AppDateRange::onOrAfterToday;
    // This is the wall-clock reading 12:00 labelled as UTC, not the instant 04:00 UTC that
    // StillClock returns.
    options.now = QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    options.showSummary = false;
    // The shortcut carries no date, which is how a grant without an expiry is expressed.
    options.shortcuts = {AppDateShortcut{QStringLiteral("永久"), std::nullopt}};
    return new AppDateTimePickerDialog(std::move(options));
}

// Drops the values and finishes at once, so pressing save in the sample stores nothing.
QCoro::Task<> saved(EditorValues)
{
    co_return;
}

QWidget *moduleEditor()
{
    EditorDialogOptions options;
    options.title = QStringLiteral("编辑功能模块");
    options.note = QStringLiteral("模块编码 FINANCE_FLOW");
    EditField name;
    name.key = QStringLiteral("name");
    name.label = QStringLiteral("名称（一级:二级:…，英文冒号分级）");
    name.initialValue = QStringLiteral("财务收支:流水");
    // Uses the view model's own name check, so the sample accepts and refuses the same names as
    // that check does.
    name.validator = [](const QString &text) { return TenantGrantsViewModel::validateMenuName(text); };
    name.maxLength = 100;
    options.fields = {name};
    options.onSave = saved;
    return new EditorDialog(std::move(options));
}

} // namespace

// The first two arguments name the component and its state; states of one component share the
// first.
QUORVINE_GALLERY_PAGE(companies)
{
    page.add("companies-screen", "administrator", [] { return companiesScreen(true); });
    page.add("companies-screen", "without-read", [] { return companiesScreen(false); });
    page.add("tenant-grants-dialog", "customer-expanded", [] { return grantsDialog("CUSTOMER"); });
    page.add("tenant-grants-dialog", "platform", [] { return grantsDialog("PLATFORM"); });
    page.add("tenant-grants-expiry-picker", "permanent-shortcut", expiryPicker);
    page.add("tenant-grants-module-editor", "plain", moduleEditor);
}
