#pragma once

#include "foundation/domain_id.h"
#include "tenancy/data/directory_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::tenancy {

//! Departments and positions. Stateless like every tenancy repository;
//! failures reach the caller.
class DirectoryRepository
{
public:
    virtual ~DirectoryRepository() = default;

    //! The remote implementation over its own TenancyApiService over `client`,
    //! which must outlive it.
    static std::shared_ptr<DirectoryRepository> remote(foundation::HttpApiClient &client);

    //! The entries of `kind`; `departmentId` narrows positions to one
    //! department, a blank `name` matches all.
    virtual QCoro::Task<QList<DirectoryEntry>> list(DirectoryKind kind, bool includeInactive,
                                                    std::optional<foundation::DomainId> departmentId = std::nullopt,
                                                    QString name = {}) = 0;
    //! Creates an entry (no `entryId`) or updates one; `parentId` is the
    //! parent department of a department or the department of a position, and
    //! `status` is sent by an update only.
    virtual QCoro::Task<> save(DirectoryKind kind, std::optional<foundation::DomainId> entryId, QString name,
                               std::optional<QString> description, std::optional<foundation::DomainId> parentId,
                               QString status) = 0;
    virtual QCoro::Task<> remove(DirectoryKind kind, foundation::DomainId entryId) = 0;
    //! Saves a dragged order of the list on screen; `keyword` is sent exactly
    //! as handed in, also when empty.
    virtual QCoro::Task<> reorder(DirectoryKind kind, std::optional<foundation::DomainId> departmentId,
                                  QString keyword, QList<foundation::DomainId> previousIds,
                                  QList<foundation::DomainId> orderedIds) = 0;
};

} // namespace quorvine::tenancy
