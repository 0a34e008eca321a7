#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/view_models/resource_view_model.h"
#include "tenancy/data/module_option.h"
#include "tenancy/data/repositories/tenant_repository.h"
#include "tenancy/data/tenant_entry.h"
#include "tenancy/models/grant_data.h"
#include "tenancy/models/grant_time_field.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace quorvine::tenancy {

//! The module grants of one company for one opening of its grants dialog:
//! loads the modules it may hold and its grants, and makes every change of a
//! grant (for this company) and of a module's name and order (for all
//! companies). Each change reloads the grants and, through `onChanged`, the
//! companies list, which may outlive this view model.
class TenantGrantsViewModel : public foundation::ResourceViewModel<GrantData>
{
    Q_OBJECT

public:
    using OnChanged = std::function<QCoro::Task<>()>;

    TenantGrantsViewModel(std::shared_ptr<TenantRepository> repository, TenantEntry tenant, bool canEditGrants,
                          bool canWrite, OnChanged onChanged, const foundation::Clock &clock = foundation::Clock::system(),
                          QObject *parent = nullptr);

    const TenantEntry &tenant() const { return _tenant; }
    bool canEditGrants() const { return _canEditGrants; }
    bool canWrite() const { return _canWrite; }

    //! The order being saved while a drag is pending, else the loaded data.
    std::optional<GrantData> data() const override;
    const std::optional<GrantData> &pendingData() const { return _pendingData; }

    bool canReorder() const;
    //! The platform's own company holds every module for good.
    bool permanent() const;
    bool isPermanent(const ModuleOption &module) const;
    bool canEdit(const ModuleOption &module) const;
    //! Enabled and in force at the clock's current instant.
    bool effective(const ModuleGrant &grant) const;
    //! The current time as Beijing wall time.
    QDateTime today() const;

    //! Opens (no grant) or renews a grant until the end of `day`, or for good.
    QCoro::Task<bool> setGrantExpiry(ModuleOption module, std::optional<ModuleGrant> grant, std::optional<QDate> day);
    //! "ENABLED" becomes "SUSPENDED", anything else "ENABLED".
    QCoro::Task<bool> toggleStatus(ModuleOption module, ModuleGrant grant);
    QCoro::Task<bool> deleteGrant(ModuleOption module, ModuleGrant grant);
    //! The start of `day` for the start, its last second for the expiry.
    QCoro::Task<bool> updateDate(ModuleOption module, ModuleGrant grant, GrantTimeField field, QDate day);
    //! `wall` is read as Beijing wall time.
    QCoro::Task<bool> updateTime(ModuleOption module, ModuleGrant grant, GrantTimeField field, QDateTime wall);
    //! Renames the module for every company. Fails with `FieldFailures` on
    //! "name" for a bad name, with `ApiFailure` otherwise.
    QCoro::Task<> renameModule(ModuleOption module, QString name);
    //! Moves the subtree of `fromCode` onto its sibling `toCode` and saves the
    //! global order; false when not allowed or not siblings.
    QCoro::Task<bool> reorder(QString fromCode, QString toCode);

    //! "请输入名称", "每级菜单名称不能为空" or none.
    static std::optional<QString> validateMenuName(const QString &text);
    //! Each ":" level trimmed.
    static QString normalizeMenuName(const QString &text);
    //! The Beijing calendar day of `instant`, as YYYY-MM-DD.
    static QString formatGrantTime(const QDateTime &instant);

protected:
    QCoro::Task<GrantData> fetch() override;

private:
    void requireEditable(const ModuleOption &module) const;
    static QCoro::Task<GrantData> load(std::shared_ptr<TenantRepository> repository, foundation::DomainId id);
    static QCoro::Task<> saveGrant(std::shared_ptr<TenantRepository> repository, foundation::DomainId companyId,
                                   foundation::DomainId moduleId, GrantDraft draft, OnChanged onChanged);
    static QCoro::Task<> saveName(std::shared_ptr<TenantRepository> repository, ModuleOption module, QString name,
                                  OnChanged onChanged);
    static QCoro::Task<> saveOrder(QPointer<TenantGrantsViewModel> self, std::shared_ptr<TenantRepository> repository,
                                   QList<foundation::DomainId> previousIds, QList<foundation::DomainId> orderedIds,
                                   OnChanged onChanged);
    QCoro::Task<> runRename(ModuleOption module, QString name);

    std::shared_ptr<TenantRepository> _repository;
    TenantEntry _tenant;
    bool _canEditGrants;
    bool _canWrite;
    OnChanged _onChanged;
    const foundation::Clock *_clock;
    std::optional<GrantData> _pendingData;
};

} // namespace quorvine::tenancy
