#pragma once

#include "foundation/domain_id.h"
#include "tenancy/data/directory_entry.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::tenancy {

//! The full path of every department: the names from its top department
//! down, joined with " / ". A department whose parent is not in the list
//! starts its own path. A walk up a parent chain that loops stops before
//! the first department met twice; the last one reached counts as the top.
QHash<foundation::DomainId, QString> departmentPaths(const QList<DirectoryEntry> &departments);

//! One loaded state of the departments and positions screen. Copies made
//! from the same load share the department paths, which are computed on
//! first use only.
class OrganizationData
{
public:
    using Paths = QHash<foundation::DomainId, QString>;
    //! (id text, path) in offering order.
    using Options = QList<QPair<QString, QString>>;

    OrganizationData(QList<DirectoryEntry> departments, QList<DirectoryEntry> entries);

    //! The same load with other rows (a pending drag order); the paths are shared.
    OrganizationData withEntries(QList<DirectoryEntry> entries) const;

    //! Every department the operator may see, in service order.
    const QList<DirectoryEntry> &departments() const { return _departments; }
    //! The rows of the current tab.
    const QList<DirectoryEntry> &entries() const { return _entries; }
    const Paths &paths() const;
    //! The path of a department, or none when it is not loaded.
    std::optional<QString> pathOf(const foundation::DomainId &id) const;

    //! The departments offered as a parent or as a position's department:
    //! enabled ones reached from the top level, depth first in list order,
    //! leaving out `excluded` and all below it and every disabled branch.
    //! `currentParent`, when loaded, is always offered: in its place when the
    //! walk reached it, else last.
    Options parentOptions(const std::optional<foundation::DomainId> &excluded,
                          const std::optional<foundation::DomainId> &currentParent) const;

    //! Equal lists; the paths follow from them.
    friend bool operator==(const OrganizationData &left, const OrganizationData &right)
    {
        return left._departments == right._departments && left._entries == right._entries;
    }

private:
    struct SharedPaths
    {
        std::optional<Paths> paths;
    };

    OrganizationData(QList<DirectoryEntry> departments, QList<DirectoryEntry> entries,
                     std::shared_ptr<SharedPaths> paths);

    QList<DirectoryEntry> _departments;
    QList<DirectoryEntry> _entries;
    std::shared_ptr<SharedPaths> _paths;
};

} // namespace quorvine::tenancy
