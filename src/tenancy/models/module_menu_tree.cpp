#include "tenancy/models/module_menu_tree.h"

#include "foundation/ui/workspace_group_catalog.h"

#include <algorithm>

namespace quorvine::tenancy {

namespace {

const QString groupPrefix = QStringLiteral("MENU:");

void removeValue(std::vector<int> &values, int value)
{
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

} // namespace

ModuleMenuTree::ModuleMenuTree(const QList<QPair<QString, QString>> &modules)
{
    struct Module
    {
        int node;
        QStringList levels;
        QString path;
    };
    std::vector<Module> entries;
    entries.reserve(static_cast<std::size_t>(modules.size()));
    // Room for the modules and a group for every other one.
    const qsizetype expected = modules.size() + modules.size() / 2;
    _index.reserve(expected);
    _keys.reserve(expected);
    _parents.reserve(static_cast<std::size_t>(expected));
    _children.reserve(static_cast<std::size_t>(expected));
    _placed.reserve(static_cast<std::size_t>(expected));
    _labelOf.reserve(static_cast<std::size_t>(expected));
    // The node each path stands for: first the modules' own paths (the first
    // module with a given exact path wins), then the group nodes made on the
    // way, so a path reached again costs one lookup and builds no key.
    QHash<QString, int> pathNodes;
    pathNodes.reserve(expected);
    for (const auto &[key, name] : modules) {
        const qsizetype known = _keys.size();
        const int node = nodeFor(key);
        if (node < known)
            continue; // a repeated key: its first name wins
        QStringList levels = foundation::menuPath(name);
        QString path = levels.join(QLatin1Char(':'));
        entries.push_back({node, std::move(levels), std::move(path)});
    }
    // Inserted from the last module back, so the first module of a path wins.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        pathNodes.insert(entry->path, entry->node);

    _labelOf.resize(static_cast<std::size_t>(_keys.size()));
    // A path resolves to the same node every time, so the groups the module
    // before resolved serve again for the levels its name shares.
    const QStringList *previousLevels = nullptr;
    std::vector<int> previousGroups;
    std::vector<int> groups;
    for (const Module &module : entries) {
        int parent = -1;
        QString prefix;
        prefix.reserve(module.path.size());
        const qsizetype count = module.levels.size();
        groups.clear();
        bool shared = previousLevels != nullptr;
        for (qsizetype level = 0; level < count; ++level) {
            const QString &text = module.levels.at(level);
            int node = module.node;
            if (level < count - 1) {
                if (level > 0)
                    prefix.append(QLatin1Char(':'));
                prefix.append(text);
                shared = shared && static_cast<std::size_t>(level) < previousGroups.size()
                    && previousLevels->at(level) == text;
                if (shared) {
                    node = previousGroups[static_cast<std::size_t>(level)];
                } else {
                    const auto found = pathNodes.constFind(prefix);
                    if (found != pathNodes.constEnd()) {
                        node = *found;
                    } else {
                        node = nodeFor(groupPrefix + prefix);
                        pathNodes.insert(prefix, node);
                        _labelOf.emplace_back();
                    }
                }
                groups.push_back(node);
            }
            // The first label given to a node wins.
            if (!_placed.at(node))
                _labelOf[static_cast<std::size_t>(node)] = text;
            if (!_placed.at(node) || _parents.at(node) != parent) {
                // A node never goes below itself: such a parent makes it a root.
                const int placedUnder = parent >= 0 && isAncestorOrSelf(node, parent) ? -1 : parent;
                attach(node, placedUnder);
            }
            parent = node;
        }
        previousLevels = &module.levels;
        std::swap(previousGroups, groups);
    }

    _roots.reserve(static_cast<qsizetype>(_rootIndexes.size()));
    for (const int root : _rootIndexes)
        _roots.append(_keys.at(root));
}

int ModuleMenuTree::nodeFor(const QString &key)
{
    const auto found = _index.constFind(key);
    if (found != _index.constEnd())
        return *found;
    const int node = static_cast<int>(_keys.size());
    _keys.append(key);
    _index.insert(key, node);
    _parents.push_back(-1);
    _children.emplace_back();
    _placed.push_back(false);
    return node;
}

bool ModuleMenuTree::isAncestorOrSelf(int candidate, int node) const
{
    // A node not placed yet has nothing below it.
    if (!_placed.at(candidate))
        return false;
    // The structure is a forest at every step, so the walk up ends; the step
    // bound only guards against a future change breaking that.
    std::size_t steps = 0;
    for (int current = node; current >= 0 && steps <= _parents.size(); current = _parents.at(current), ++steps) {
        if (current == candidate)
            return true;
    }
    return false;
}

void ModuleMenuTree::attach(int node, int parent)
{
    if (_placed.at(node)) {
        if (_parents.at(node) == parent)
            return;
        // Only hostile keys (a module key shaped like a group key) reach a
        // placed node from another parent; it moves there, keeping one place.
        const int previous = _parents.at(node);
        removeValue(previous < 0 ? _rootIndexes : _children.at(previous), node);
    }
    _placed.at(node) = true;
    _parents.at(node) = parent;
    if (parent < 0)
        _rootIndexes.push_back(node);
    else
        _children.at(parent).push_back(node);
}

QString ModuleMenuTree::label(const QString &node) const
{
    const auto found = _index.constFind(node);
    return found == _index.constEnd() ? QString() : _labelOf.at(static_cast<std::size_t>(*found));
}

QStringList ModuleMenuTree::children(const QString &node) const
{
    QStringList result;
    const auto found = _index.constFind(node);
    if (found == _index.constEnd())
        return result;
    const std::vector<int> &indexes = _children.at(*found);
    result.reserve(static_cast<qsizetype>(indexes.size()));
    for (const int child : indexes)
        result.append(_keys.at(child));
    return result;
}

std::optional<QString> ModuleMenuTree::parent(const QString &node) const
{
    const auto found = _index.constFind(node);
    if (found == _index.constEnd() || _parents.at(*found) < 0)
        return std::nullopt;
    return _keys.at(_parents.at(*found));
}

QList<MenuRow> ModuleMenuTree::visibleRows(const QSet<QString> &expanded) const
{
    QList<MenuRow> rows;
    std::vector<bool> visited(_keys.size(), false);
    std::vector<std::pair<int, int>> stack;
    for (auto root = _rootIndexes.rbegin(); root != _rootIndexes.rend(); ++root)
        stack.emplace_back(*root, 0);
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (visited[node])
            continue;
        visited[node] = true;
        const QString &key = _keys.at(node);
        rows.append(MenuRow{key, depth});
        if (!expanded.contains(key))
            continue;
        const std::vector<int> &children = _children[node];
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.emplace_back(*child, depth + 1);
    }
    return rows;
}

bool ModuleMenuTree::areSiblings(const QString &a, const QString &b) const
{
    if (a == b)
        return false;
    const auto first = _index.constFind(a);
    const auto second = _index.constFind(b);
    if (first == _index.constEnd() || second == _index.constEnd())
        return false;
    return _parents.at(*first) == _parents.at(*second);
}

ModuleMenuTree::Subtree ModuleMenuTree::subtree(const QString &node) const
{
    return Subtree(this, node);
}

QStringList ModuleMenuTree::subtreeList(const QString &node) const
{
    QStringList result;
    Subtree walk = subtree(node);
    while (const std::optional<QString> next = walk.next())
        result.append(*next);
    return result;
}

ModuleMenuTree::Subtree::Subtree(const ModuleMenuTree *tree, QString start)
    : _tree(tree)
{
    const auto found = tree->_index.constFind(start);
    if (found == tree->_index.constEnd()) {
        _single = std::move(start);
        return;
    }
    _visited.assign(tree->_keys.size(), false);
    _stack.push_back(*found);
}

std::optional<QString> ModuleMenuTree::Subtree::next()
{
    if (_single) {
        std::optional<QString> only = std::move(_single);
        _single.reset();
        return only;
    }
    while (!_stack.empty()) {
        const int node = _stack.back();
        _stack.pop_back();
        if (_visited[node])
            continue;
        _visited[node] = true;
        const std::vector<int> &children = _tree->_children.at(node);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            _stack.push_back(*child);
        return _tree->_keys.at(node);
    }
    return std::nullopt;
}

} // namespace quorvine::tenancy
