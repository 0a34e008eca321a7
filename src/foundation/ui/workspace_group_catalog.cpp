/*
 * Builds the two-level sidebar menu from a flat list of modules. Each display name is split at its
 * colons: the first segment picks the group, the rest label the module. A group found in the fixed
 * catalogue takes its accent colour and image key from there; others get a generic glyph.
 */
#include "foundation/ui/workspace_group_catalog.h"

#include "foundation/ui/material_icons.h"

#include <QHash>

namespace quorvine::foundation {

namespace {

WorkspaceMenu moduleNode(const WorkspaceMenuModule &module, const QStringList &path)
{
    WorkspaceMenu node;
    node.code = module.code;
    // The group already shows the first segment, so it is left out: "A:B:C" becomes "B:C" under A.
    // A name of one segment keeps it, giving a node A inside a group A.
    node.label = path.size() == 1 ? path.first() : path.mid(1).join(QLatin1Char(':'));
    node.icon = glyphs::widgets;
    node.menuPath = path;
    return node;
}

WorkspaceMenu groupNode(const QString &label, QList<WorkspaceMenu> children)
{
    WorkspaceMenu node;
    node.code = QStringLiteral("MENU:") + label;
    node.label = label;
    if (const auto group = workspaceGroupFor(label)) {
        // fromRgba keeps the alpha byte of the catalogue value.
        node.color = QColor::fromRgba(group->color);
        node.iconKey = group->iconKey;
    } else {
        node.icon = glyphs::widgets;
    }
    node.children = std::move(children);
    return node;
}

} // namespace

const QList<WorkspaceGroup> &workspaceGroupCatalog()
{
    static const QList<WorkspaceGroup> catalog{
        {QStringLiteral("团队协作"), QStringLiteral("team-collaboration"), 0xFF47FFB8},
        {QStringLiteral("工作任务"), QStringLiteral("work-task"), 0xFF54FF9A},
        {QStringLiteral("用户管理"), QStringLiteral("user-management"), 0xFFF5FF64},
        {QStringLiteral("增长营销"), QStringLiteral("growth-marketing"), 0xFFC7D5FF},
        {QStringLiteral("数据分析"), QStringLiteral("data-analysis"), 0xFFAAFF82},
        {QStringLiteral("财务收支"), QStringLiteral("finance"), 0xFFFFF589},
        {QStringLiteral("开发管理"), QStringLiteral("dev-management"), 0xFF82E6FF},
        {QStringLiteral("系统管理"), QStringLiteral("system-management"), 0xFFFFE921},
    };
    return catalog;
}

std::optional<WorkspaceGroup> workspaceGroupFor(const QString &label)
{
    for (const WorkspaceGroup &group : workspaceGroupCatalog()) {
        if (group.label == label)
            return group;
    }
    return std::nullopt;
}

std::optional<QString> workspaceGroupIcon(const QString &label)
{
    if (const auto group = workspaceGroupFor(label))
        return group->iconKey;
    return std::nullopt;
}

bool WorkspaceMenu::operator==(const WorkspaceMenu &other) const
{
    // Comparing the children comes back to this operator, so whole subtrees are compared, in
    // order.
    return code == other.code && label == other.label && icon == other.icon && color == other.color
        && iconKey == other.iconKey && children == other.children && menuPath == other.menuPath;
}

QStringList menuPath(const QString &name)
{
    QStringList path;
    // " A : : B " gives A and B.
    for (const QString &chunk : name.split(QLatin1Char(':'))) {
        const QString segment = chunk.trimmed();
        if (!segment.isEmpty())
            path.append(segment);
    }
    // A name such as ":" leaves no segment and is kept whole. Callers take the first segment
    // without checking, so the list must hold at least one.
    if (path.isEmpty())
        path.append(name.trimmed());
    return path;
}

QList<WorkspaceMenu> workspaceMenusFor(const QList<WorkspaceMenuModule> &modules)
{
    // The hash has no order of its own; this list records each label once, at its first
    // occurrence.
    QStringList labels;
    QHash<QString, QList<WorkspaceMenu>> children;
    for (const WorkspaceMenuModule &module : modules) {
        const QStringList path = menuPath(module.name);
        const QString &label = path.first();
        auto found = children.find(label);
        if (found == children.end()) {
            labels.append(label);
            // The search ended at end(), which cannot be appended to; insert returns the new
            // entry.
            found = children.insert(label, {});
        }
        found->append(moduleNode(module, path));
    }
    QList<WorkspaceMenu> groups;
    groups.reserve(labels.size());
    // Taking an entry removes it from the hash, which works because no label is listed twice.
    for (const QString &label : labels)
        groups.append(groupNode(label, children.take(label)));
    return groups;
}

} // namespace quorvine::foundation
