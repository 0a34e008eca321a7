#pragma once

#include "authorization/access_snapshot.h"
#include "foundation/async/scheduler.h"
#include "foundation/view_models/reorder_controller.h"
#include "tenancy/data/created_account.h"
#include "tenancy/data/repositories/tenant_repository.h"
#include "tenancy/data/tenant_entry.h"
#include "tenancy/models/editor_view_model.h"
#include "tenancy/models/paged_view_model.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvine::tenancy {

class TenantGrantsViewModel;

//! The paged list of the platform's companies and every change of one:
//! create with a first administrator, rename, enable or disable, delete and
//! drag reordering of the page. Reading needs "SYSTEM_TENANT_MANAGEMENT.READ",
//! changes need ".WRITE", and creating also needs an administrator.
class TenantsViewModel : public PagedViewModel<TenantEntry>
{
    Q_OBJECT

public:
    static inline const QString readCode = QStringLiteral("SYSTEM_TENANT_MANAGEMENT.READ");
    static inline const QString writeCode = QStringLiteral("SYSTEM_TENANT_MANAGEMENT.WRITE");

    TenantsViewModel(std::shared_ptr<TenantRepository> repository, authorization::AccessSnapshot access,
                     const foundation::Clock &clock = foundation::Clock::system(), QObject *parent = nullptr);

    //! The loaded page, or the pending drag order on the loaded page's numbers.
    std::optional<Page> data() const override;

    bool canRead() const override { return PagedViewModel<TenantEntry>::canRead(); }
    bool canWrite() const;
    bool canCreate() const;
    bool canReorder() const;
    const QString &keyword() const { return _keyword; }

    //! Ignored once disposed, while a change is saved and without READ.
    QCoro::Task<> search(QString keyword);
    QCoro::Task<bool> reorder(int from, int to);
    //! Creates a company (no `company`) and answers its first administrator,
    //! or renames `company` and answers none. Failures reach the caller.
    QCoro::Task<std::optional<CreatedAccount>> saveTenant(EditorValues values, std::optional<TenantEntry> company);
    QCoro::Task<bool> toggleStatus(TenantEntry company);
    QCoro::Task<bool> remove(TenantEntry company);
    //! A new grants view model of `company`; the caller owns it.
    TenantGrantsViewModel *grants(const TenantEntry &company);

    //! None for an empty or well-formed company code, else the rule's text.
    static std::optional<QString> codeError(const std::optional<QString> &text);

protected:
    QCoro::Task<Page> fetch() override;
    QStringList readPermissions() const override { return {readCode}; }
    const authorization::AccessSnapshot &access() const override { return _access; }

private:
    QCoro::Task<std::optional<CreatedAccount>> runSave(EditorValues values, std::optional<TenantEntry> company);
    static QCoro::Task<> refreshIfAlive(QPointer<TenantsViewModel> self);

    std::shared_ptr<TenantRepository> _repository;
    authorization::AccessSnapshot _access;
    const foundation::Clock *_clock;
    QString _keyword;
    foundation::ReorderController<TenantEntry> _reorder;
};

} // namespace quorvine::tenancy
