/*
 * Reads one department or position from JSON and gives each kind its path segment and label. Both
 * kinds share one record, so the reader takes the parent from whichever key holds a value.
 */
#include "tenancy/data/directory_entry.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

QString directoryKindName(DirectoryKind kind)
{
    return kind == DirectoryKind::Departments ? QStringLiteral("departments") : QStringLiteral("positions");
}

QString directoryKindLabel(DirectoryKind kind)
{
    return kind == DirectoryKind::Departments ? QStringLiteral("部门") : QStringLiteral("职位");
}

DirectoryEntry DirectoryEntry::fromJson(const Json &map)
{
    // One statement per field fixes the reading order: with both `id` and `sort` malformed, the
    // failure thrown is the one for `id`.
    DomainId id = requiredId(map, "id");
    QString name = jsonString(map, "name");
    QString status = jsonString(map, "status");
    // Not kept (lists come in service order), but a reply without it is malformed.
    jsonInt(map, "sort");
    std::optional<QString> description = jsonOptionalString(map, "description");
    // `hasValue` counts null as missing, so a null `parent_id` beside a filled `department_id`
    // yields the department; with both filled, `parent_id` wins.
    std::optional<DomainId> parentId =
        hasValue(map, "parent_id") ? optionalId(map, "parent_id") : optionalId(map, "department_id");
    return DirectoryEntry{std::move(id), std::move(name), std::move(status), std::move(description),
                          std::move(parentId)};
}

OrganizationOptions::OrganizationOptions(QList<DirectoryEntry> departments, QList<DirectoryEntry> positions)
    : _departments(std::move(departments))
    , _positions(std::move(positions))
{
}

} // namespace quorvine::tenancy
