/*
 * Declares a concrete directory repository whose only data member is a shared pointer to the
 * service client. The forward declaration is enough for that, because a shared_ptr member does not
 * need the complete type.
 */
#pragma once

#include "tenancy/data/repositories/directory_repository.h"

#include <memory>

namespace quorvine::tenancy {

class TenancyApiService;

//! DirectoryRepository over the tenancy service client.
class RemoteDirectoryRepository final : public DirectoryRepository
{
public:
    explicit RemoteDirectoryRepository(std::shared_ptr<TenancyApiService> service);

    // Default arguments are chosen by the static type at the call, so a call through
    // DirectoryRepository uses the defaults declared there and not these two.
    QCoro::Task<QList<DirectoryEntry>> list(DirectoryKind kind, bool includeInactive,
                                            std::optional<foundation::DomainId> departmentId = std::nullopt,
                                            QString name = {}) override;
    QCoro::Task<> save(DirectoryKind kind, std::optional<foundation::DomainId> entryId, QString name,
                       std::optional<QString> description, std::optional<foundation::DomainId> parentId,
                       QString status) override;
    QCoro::Task<> remove(DirectoryKind kind, foundation::DomainId entryId) override;
    QCoro::Task<> reorder(DirectoryKind kind, std::optional<foundation::DomainId> departmentId, QString keyword,
                          QList<foundation::DomainId> previousIds, QList<foundation::DomainId> orderedIds) override;

private:
    std::shared_ptr<TenancyApiService> _service;
};

} // namespace quorvine::tenancy
