#include "tenancy/models/organization_data.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace quorvine::tenancy {

using foundation::DomainId;

namespace {

const QString pathSeparator = QStringLiteral(" / ");

} // namespace

QHash<DomainId, QString> departmentPaths(const QList<DirectoryEntry> &departments)
{
    QHash<DomainId, const DirectoryEntry *> index;
    index.reserve(departments.size());
    for (const DirectoryEntry &department : departments) {
        if (!index.contains(department.id))
            index.insert(department.id, &department);
    }

    QHash<DomainId, QString> paths;
    paths.reserve(departments.size());
    QList<const DirectoryEntry *> chain;
    QSet<DomainId> seen;
    for (const DirectoryEntry &department : departments) {
        if (paths.contains(department.id))
            continue;
        chain.clear();
        seen.clear();
        std::optional<QString> prefix;
        const DirectoryEntry *current = index.value(department.id);
        while (current) {
            if (const auto known = paths.constFind(current->id); known != paths.constEnd()) {
                prefix = *known;
                break;
            }
            if (seen.contains(current->id))
                break;
            seen.insert(current->id);
            chain.append(current);
            if (!current->parentId)
                break;
            current = index.value(*current->parentId, nullptr);
        }
        // Top down: each department of the walk gets its path on the way, so
        // later walks stop at it.
        bool started = prefix.has_value();
        QString path = prefix.value_or(QString());
        for (auto step = chain.crbegin(); step != chain.crend(); ++step) {
            path = started ? path + pathSeparator + (*step)->name : (*step)->name;
            started = true;
            paths.insert((*step)->id, path);
        }
    }
    return paths;
}

OrganizationData::OrganizationData(QList<DirectoryEntry> departments, QList<DirectoryEntry> entries)
    : OrganizationData(std::move(departments), std::move(entries), std::make_shared<SharedPaths>())
{
}

OrganizationData::OrganizationData(QList<DirectoryEntry> departments, QList<DirectoryEntry> entries,
                                   std::shared_ptr<SharedPaths> paths)
    : _departments(std::move(departments))
    , _entries(std::move(entries))
    , _paths(std::move(paths))
{
}

OrganizationData OrganizationData::withEntries(QList<DirectoryEntry> entries) const
{
    return OrganizationData(_departments, std::move(entries), _paths);
}

const OrganizationData::Paths &OrganizationData::paths() const
{
    if (!_paths->paths)
        _paths->paths = departmentPaths(_departments);
    return *_paths->paths;
}

std::optional<QString> OrganizationData::pathOf(const DomainId &id) const
{
    const Paths &all = paths();
    const auto found = all.constFind(id);
    if (found == all.constEnd())
        return std::nullopt;
    return *found;
}

OrganizationData::Options OrganizationData::parentOptions(const std::optional<DomainId> &excluded,
                                                          const std::optional<DomainId> &currentParent) const
{
    const Paths &all = paths();
    QHash<DomainId, QList<const DirectoryEntry *>> children;
    QList<const DirectoryEntry *> topLevel;
    for (const DirectoryEntry &department : _departments) {
        if (department.parentId)
            children[*department.parentId].append(&department);
        else
            topLevel.append(&department);
    }

    Options options;
    QSet<DomainId> visited;
    // Depth first without recursion: the stack holds what is still to be
    // visited, the next sibling on top.
    QList<const DirectoryEntry *> stack(topLevel.crbegin(), topLevel.crend());
    while (!stack.isEmpty()) {
        const DirectoryEntry *department = stack.takeLast();
        // Repeated ids would otherwise walk the same branch again, or forever.
        if (visited.contains(department->id))
            continue;
        visited.insert(department->id);
        if ((excluded && department->id == *excluded) || department->status != QStringLiteral("ENABLED"))
            continue;
        options.append({department->id.value(), all.value(department->id)});
        const QList<const DirectoryEntry *> below = children.value(department->id);
        for (auto child = below.crbegin(); child != below.crend(); ++child)
            stack.append(*child);
    }

    if (currentParent) {
        const auto path = all.constFind(*currentParent);
        if (path != all.constEnd()) {
            const QString key = currentParent->value();
            const bool offered = std::any_of(options.cbegin(), options.cend(),
                                             [&](const QPair<QString, QString> &option) { return option.first == key; });
            if (!offered)
                options.append({key, *path});
        }
    }
    return options;
}

} // namespace quorvine::tenancy
