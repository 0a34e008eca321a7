#pragma once

#include "foundation/domain_id.h"
#include "tenancy/data/created_account.h"
#include "tenancy/data/module_option.h"
#include "tenancy/data/page_result.h"
#include "tenancy/data/tenancy_drafts.h"
#include "tenancy/data/tenant_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quorvine::tenancy {

//! The companies of the platform, their module grants and the module list.
//! Stateless like every tenancy repository; failures reach the caller.
class TenantRepository
{
public:
    virtual ~TenantRepository() = default;

    virtual QCoro::Task<PageResult<TenantEntry>> list(QString keyword, qint64 page, int pageSize) = 0;
    //! Creates the company with its first administrator.
    virtual QCoro::Task<CreatedAccount> create(TenantDraft draft) = 0;
    //! Renames the company; the name is sent exactly as handed in.
    virtual QCoro::Task<> update(foundation::DomainId id, QString name) = 0;
    //! "ENABLED" or "DISABLED".
    virtual QCoro::Task<> setStatus(foundation::DomainId id, QString status) = 0;
    virtual QCoro::Task<> remove(foundation::DomainId id) = 0;
    //! Saves a dragged order of the page on screen (its keyword, page and size).
    virtual QCoro::Task<> reorder(QString keyword, qint64 page, int pageSize, QList<foundation::DomainId> previousIds,
                                  QList<foundation::DomainId> orderedIds) = 0;
    virtual QCoro::Task<QList<ModuleGrant>> grants(foundation::DomainId companyId) = 0;
    //! The modules the company may be granted.
    virtual QCoro::Task<QList<ModuleOption>> modules(foundation::DomainId companyId) = 0;
    //! Sets one grant; status and both bounds are always sent (null when open).
    virtual QCoro::Task<> grant(foundation::DomainId companyId, foundation::DomainId moduleId, GrantDraft draft) = 0;
    //! Renames a module for every company; its code is sent unchanged.
    virtual QCoro::Task<> renameModule(ModuleOption module, QString name) = 0;
    //! Saves a dragged order of the global module list.
    virtual QCoro::Task<> reorderModules(QList<foundation::DomainId> previousIds,
                                         QList<foundation::DomainId> orderedIds) = 0;
};

} // namespace quorvine::tenancy
