/*
 * Declares the company repository that works through the shared service client and adds no state
 * of its own, so its operations do not depend on earlier calls. Results come back as tasks, and
 * failures surface when those are awaited.
 */
#pragma once

#include "tenancy/data/repositories/tenant_repository.h"

#include <memory>

namespace quorvine::tenancy {

// The shared_ptr below was given its deleter when the service was created, so this header can
// destroy the pointer without seeing the class.
class TenancyApiService;

//! TenantRepository over the tenancy service client.
class RemoteTenantRepository final : public TenantRepository
{
public:
    // Explicit, so that a service pointer does not silently convert into a repository.
    explicit RemoteTenantRepository(std::shared_ptr<TenancyApiService> service);

    QCoro::Task<PageResult<TenantEntry>> list(QString keyword, qint64 page, int pageSize) override;
    QCoro::Task<CreatedAccount> create(TenantDraft draft) override;
    QCoro::Task<> update(foundation::DomainId id, QString name) override;
    QCoro::Task<> setStatus(foundation::DomainId id, QString status) override;
    QCoro::Task<> remove(foundation::DomainId id) override;
    QCoro::Task<> reorder(QString keyword, qint64 page, int pageSize, QList<foundation::DomainId> previousIds,
                          QList<foundation::DomainId> orderedIds) override;
    QCoro::Task<QList<ModuleGrant>> grants(foundation::DomainId companyId) override;
    QCoro::Task<QList<ModuleOption>> modules(foundation::DomainId companyId) override;
    QCoro::Task<> grant(foundation::DomainId companyId, foundation::DomainId moduleId, GrantDraft draft) override;
    QCoro::Task<> renameModule(ModuleOption module, QString name) override;
    QCoro::Task<> reorderModules(QList<foundation::DomainId> previousIds,
                                 QList<foundation::DomainId> orderedIds) override;

private:
    std::shared_ptr<TenancyApiService> _service;
};

} // namespace quorvine::tenancy
