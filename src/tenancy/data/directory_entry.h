#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvine::tenancy {

//! The two kinds of organisation entries.
enum class DirectoryKind { Departments, Positions };

//! "departments" or "positions": the first path segment of the kind's endpoints.
QString directoryKindName(DirectoryKind kind);
//! "部门" or "职位".
QString directoryKindLabel(DirectoryKind kind);

//! One department or position.
struct DirectoryEntry
{
    foundation::DomainId id;
    QString name;
    //! "ENABLED" or "DISABLED".
    QString status;
    std::optional<QString> description;
    //! A department's parent department, a position's department.
    std::optional<foundation::DomainId> parentId;

    //! Reads id, name, status, sort (a required integer, checked and dropped),
    //! description, then the parent: `parent_id` when it holds a value, else
    //! `department_id`, else none. Throws FormatFailure.
    static DirectoryEntry fromJson(const foundation::Json &map);

    friend bool operator==(const DirectoryEntry &, const DirectoryEntry &) = default;
};

//! The departments and positions a user editor offers; copies taken at construction.
class OrganizationOptions
{
public:
    OrganizationOptions() = default;
    OrganizationOptions(QList<DirectoryEntry> departments, QList<DirectoryEntry> positions);

    const QList<DirectoryEntry> &departments() const { return _departments; }
    const QList<DirectoryEntry> &positions() const { return _positions; }

    friend bool operator==(const OrganizationOptions &, const OrganizationOptions &) = default;

private:
    QList<DirectoryEntry> _departments;
    QList<DirectoryEntry> _positions;
};

} // namespace quorvine::tenancy
