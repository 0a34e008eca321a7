/*
 * Answers lookups and reorderings over one load of modules and grants kept in a shared block.
 * `fromReplies` reduces raw grants to a map by module id. `moduleFor` goes through the index of
 * `byCode`, and `move` through the menu of `tree`; `move` returns a new list and leaves the stored
 * order alone.
 */
#include "tenancy/models/grant_data.h"

#include <QSet>

#include <algorithm>

namespace quorvine::tenancy {

GrantData::GrantData()
    : _shared(std::make_shared<Shared>())
{
}

// Stores both arguments as given; only `fromReplies` filters.
GrantData::GrantData(QList<ModuleOption> modules, QHash<foundation::DomainId, ModuleGrant> grants)
    : _shared(std::make_shared<Shared>())
{
    _shared->modules = std::move(modules);
    _shared->grants = std::move(grants);
}

GrantData GrantData::fromReplies(QList<ModuleOption> modules, const QList<ModuleGrant> &grants)
{
    QSet<foundation::DomainId> listed;
    listed.reserve(modules.size());
    for (const ModuleOption &module : modules)
        listed.insert(module.id);
    QHash<foundation::DomainId, ModuleGrant> map;
    for (const ModuleGrant &grant : grants) {
        if (grant.entitlementStatus == QStringLiteral("REVOKED") || grant.entitlementStatus == QStringLiteral("PENDING"))
            continue;
        if (!listed.contains(grant.moduleId))
            continue;
        map.insert(grant.moduleId, grant);
    }
    return GrantData(std::move(modules), std::move(map));
}

std::optional<ModuleGrant> GrantData::grantOf(const foundation::DomainId &moduleId) const
{
    const auto found = _shared->grants.constFind(moduleId);
    if (found == _shared->grants.cend())
        return std::nullopt;
    return *found;
}

const QHash<QString, ModuleOption> &GrantData::byCode() const
{
    // The index can be filled in a const method because constness stops at the pointer. The
    // returned reference lives as long as some copy holds the block.
    if (!_shared->byCode) {
        QHash<QString, ModuleOption> map;
        map.reserve(_shared->modules.size());
        for (const ModuleOption &module : _shared->modules)
            map.insert(module.moduleCode, module);
        _shared->byCode = std::move(map);
    }
    return *_shared->byCode;
}

std::optional<ModuleOption> GrantData::moduleFor(const QString &code) const
{
    const QHash<QString, ModuleOption> &map = byCode();
    const auto found = map.constFind(code);
    if (found == map.cend())
        return std::nullopt;
    return *found;
}

const ModuleMenuTree &GrantData::tree() const
{
    if (!_shared->tree) {
        QList<QPair<QString, QString>> entries;
        entries.reserve(_shared->modules.size());
        for (const ModuleOption &module : _shared->modules)
            entries.append({module.moduleCode, module.moduleName});
        _shared->tree = std::make_unique<ModuleMenuTree>(entries);
    }
    return *_shared->tree;
}

QList<ModuleOption> GrantData::move(const QString &from, const QString &to) const
{
    // Both arguments are tree keys, so either may be a group without a module of its own; the
    // modules below it still move.
    const ModuleMenuTree &menu = tree();
    const QList<ModuleOption> &current = _shared->modules;
    if (!menu.areSiblings(from, to))
        return current;
    const std::optional<QString> parent = menu.parent(from);
    QStringList siblings = parent ? menu.children(*parent) : menu.roots();
    const qsizetype i = siblings.indexOf(from);
    const qsizetype j = siblings.indexOf(to);
    if (i < 0 || j < 0)
        return current;

    // With siblings [p, a, b, c], moving a to c gives i = 1, j = 3 and the span [a, b, c],
    // reordered to [b, c, a]; moving c to a gives [c, a, b].
    QStringList span = siblings.mid(std::min(i, j), std::abs(i - j) + 1);
    span.removeOne(from);
    if (i < j)
        span.append(from);
    else
        span.prepend(from);

    // Each node under the span belongs to the first span member that reaches
    // it; the walks are iterative and never visit a node twice.
    QHash<QString, qsizetype> owner;
    for (qsizetype s = 0; s < span.size(); ++s) {
        ModuleMenuTree::Subtree walk = menu.subtree(span.at(s));
        while (const std::optional<QString> node = walk.next()) {
            if (!owner.contains(*node))
                owner.insert(*node, s);
        }
    }

    // One group for each span member, holding positions in `current` in ascending order, which
    // preserves the inner order. For [p, a, b, x, b1, c], with x under p and b1 under b, moving a
    // to c gives [2, 4], [5] and [1], so `moved` is [2, 4, 5, 1].
    std::vector<QList<qsizetype>> groups(static_cast<std::size_t>(span.size()));
    for (qsizetype m = 0; m < current.size(); ++m) {
        const auto found = owner.constFind(current.at(m).moduleCode);
        if (found != owner.cend())
            groups[static_cast<std::size_t>(*found)].append(m);
    }
    QList<qsizetype> moved;
    for (const QList<qsizetype> &group : groups)
        moved.append(group);

    QList<ModuleOption> result;
    result.reserve(current.size());
    // Both loops test the same codes against `owner`, so `moved` has exactly one entry for each
    // place to fill. The example ends as [p, b, b1, x, c, a], with p and x unmoved.
    qsizetype next = 0;
    for (const ModuleOption &module : current) {
        if (owner.contains(module.moduleCode))
            result.append(current.at(moved.at(next++)));
        else
            result.append(module);
    }
    return result;
}

} // namespace quorvine::tenancy
