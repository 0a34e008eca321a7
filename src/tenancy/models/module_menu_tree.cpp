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
        QString key;
        QStringList levels;
    };
    std::vector<Module> entries;
    entries.reserve(modules.size());
    QSet<QString> seen;
    for (const auto &[key, name] : modules) {
        if (seen.contains(key))
            continue;
        seen.insert(key);
        entries.push_back({key, foundation::menuPath(name)});
    }

    // The first module with a given exact path stands for that path as a group.
    QHash<QString, QString> pathIndex;
    pathIndex.reserve(static_cast<qsizetype>(entries.size()));
    for (const Module &module : entries) {
        const QString path = module.levels.join(QLatin1Char(':'));
        if (!pathIndex.contains(path))
            pathIndex.insert(path, module.key);
    }

    for (const Module &module : entries) {
        int parent = -1;
        QString prefix;
        const qsizetype count = module.levels.size();
        for (qsizetype level = 0; level < count; ++level) {
            const QString &text = module.levels.at(level);
            if (level > 0)
                prefix.append(QLatin1Char(':'));
            prefix.append(text);
            QString key;
            if (level == count - 1) {
                key = module.key;
            } else {
                const auto found = pathIndex.constFind(prefix);
                key = found != pathIndex.constEnd() ? *found : groupPrefix + prefix;
            }
            const int node = nodeFor(key);
            if (!_labels.contains(key))
                _labels.insert(key, text);
            // A node never goes below itself: such a parent makes it a root.
            const int placedUnder = parent >= 0 && isAncestorOrSelf(node, parent) ? -1 : parent;
            attach(node, placedUnder);
            parent = node;
        }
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
    return _labels.value(node);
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
