/*
 * Builds and queries the items and module tree behind the permission picker. `permissions` orders
 * the raw items by module, derives the tree from the module names and passes both to the main
 * constructor, which drops duplicate codes and works out the roots. Copies share one block of
 * data; after construction only the group index and the group memo in it still change, each filled
 * on first demand. Item positions in the shared list are the common key: the code lookup, the
 * group index and the subtree walk all refer to them, so the list must not be reordered once
 * built.
 */
#include "tenancy/models/selection_data.h"

#include "tenancy/models/module_menu_tree.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <vector>

namespace quorvine::tenancy {

namespace {

quint64 nextSerial()
{
    // The first number handed out is 1, so the default 0 in `Shared` never equals a real serial.
    // The atomic counter keeps numbers distinct across threads.
    static std::atomic<quint64> counter{0};
    return ++counter;
}

} // namespace

// Allocates a block even for empty data, which lets the accessors dereference `_shared` without a
// test. The other constructor delegates here for its block and serial.
SelectionData::SelectionData()
    : _shared(std::make_shared<Shared>())
{
    _shared->serial = nextSerial();
}

SelectionData::SelectionData(QList<SelectionItem> items, OrderedSet<QString> saved,
                             QHash<QString, QStringList> children, QHash<QString, QString> labels,
                             QStringList treeRoots)
    : SelectionData()
{
    Shared &shared = *_shared;
    shared.saved = std::move(saved);
    shared.children = std::move(children);
    shared.labels = std::move(labels);
    shared.items.reserve(items.size());
    shared.indexOfCode.reserve(items.size());
    for (SelectionItem &item : items) {
        // One lookup: a code seen before keeps its first item.
        const qsizetype known = shared.indexOfCode.size();
        // `operator[]` adds an entry for a new code, so an unchanged size means a duplicate. For
        // the codes A, B, A the size is 2 before and after the third step, which leaves A at 0 and
        // B at 1.
        qsizetype &slot = shared.indexOfCode[item.code];
        if (shared.indexOfCode.size() == known)
            continue;
        slot = shared.items.size();
        shared.items.append(std::move(item));
    }

    QSet<QString> childNodes;
    for (auto it = shared.children.cbegin(); it != shared.children.cend(); ++it) {
        for (const QString &child : it.value())
            childNodes.insert(child);
    }
    QSet<QString> placed;
    // A node that is a child anywhere is never a root, even if `treeRoots` names it. With roots M
    // and N, N a child of M, and items in N and X, the result is M, X.
    auto place = [&](const QString &node) {
        if (childNodes.contains(node) || placed.contains(node))
            return;
        placed.insert(node);
        shared.roots.append(node);
    };
    for (const QString &root : treeRoots)
        place(root);
    // Points into `shared.items`, which no longer grows here. A group that returns in a later run
    // is caught by `placed`.
    const QString *previous = nullptr;
    for (const SelectionItem &item : shared.items) {
        // Items come grouped by module: look each run's group up once.
        if (previous && *previous == item.group)
            continue;
        previous = &item.group;
        place(item.group);
    }
}

SelectionData SelectionData::permissions(const QList<SelectionItem> &items, const OrderedSet<QString> &saved,
                                         const QList<QPair<QString, QString>> &moduleNames)
{
    QHash<QString, int> position;
    position.reserve(moduleNames.size());
    QList<QPair<QString, QString>> modules;
    modules.reserve(moduleNames.size());
    for (const auto &[code, name] : moduleNames) {
        if (position.contains(code))
            continue;
        position.insert(code, static_cast<int>(modules.size()));
        modules.append({code, name});
    }
    // Pairs of module position and item index. With modules M1 and M2 and items in M2, M1, X, M2
    // the pairs are (1,0), (0,1), (2,2), (1,3), and sorting gives the item order 1, 0, 3, 2.
    std::vector<std::pair<int, qsizetype>> order;
    order.reserve(static_cast<std::size_t>(items.size()));
    const QString *previous = nullptr;
    int previousPosition = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString &group = items.at(i).group;
        if (!previous || *previous != group) {
            auto found = position.constFind(group);
            // A group without a named module is appended with its code as name. This must be
            // finished before the tree is built from `modules`, or the group would have no node
            // there.
            if (found == position.cend()) {
                found = position.insert(group, static_cast<int>(modules.size()));
                modules.append({group, group});
            }
            previous = &group;
            previousPosition = found.value();
        }
        order.emplace_back(previousPosition, i);
    }

    const ModuleMenuTree tree(modules);

    // Only the module position is compared, so the stable sort is what keeps the given order
    // within a module.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    QList<SelectionItem> sorted;
    sorted.reserve(items.size());
    for (const auto &[group, index] : order)
        sorted.append(items.at(index));

    QHash<QString, QStringList> children;
    QHash<QString, QString> labels;
    const QStringList &nodes = tree.nodes();
    labels.reserve(nodes.size());
    for (const QString &node : nodes) {
        labels.insert(node, tree.label(node));
        QStringList below = tree.children(node);
        if (!below.isEmpty())
            children.insert(node, std::move(below));
    }
    return SelectionData(std::move(sorted), saved, std::move(children), std::move(labels), tree.roots());
}

QString SelectionData::labelOf(const QString &node) const
{
    const auto it = _shared->labels.constFind(node);
    return it == _shared->labels.cend() || it.value().isEmpty() ? node : it.value();
}

const SelectionItem *SelectionData::item(const QString &code) const
{
    const auto it = _shared->indexOfCode.constFind(code);
    // The pointer leads into the shared list and stays valid while some copy of this data lives.
    return it == _shared->indexOfCode.cend() ? nullptr : &_shared->items.at(it.value());
}

const QHash<QString, QList<qsizetype>> &SelectionData::groupIndexes() const
{
    Shared &shared = *_shared;
    // The flag, unlike a test for an empty index, also records that data without items has been
    // indexed.
    if (!shared.groupsIndexed) {
        for (qsizetype i = 0; i < shared.items.size(); ++i)
            shared.indexesOfGroup[shared.items.at(i).group].append(i);
        shared.groupsIndexed = true;
    }
    return shared.indexesOfGroup;
}

QList<SelectionItem> SelectionData::itemsDirectlyIn(const QString &node) const
{
    QList<SelectionItem> direct;
    for (qsizetype index : groupIndexes().value(node))
        direct.append(_shared->items.at(index));
    return direct;
}

// The reference points into the memo, where a later insertion may move entries, so use it before
// asking for another node.
const QList<SelectionItem> &SelectionData::itemsInGroup(const QString &node) const
{
    Shared &shared = *_shared;
    if (const auto it = shared.groupMemo.constFind(node); it != shared.groupMemo.cend())
        return it.value();

    const QHash<QString, QList<qsizetype>> &byGroup = groupIndexes();
    QSet<QString> visited;
    QStringList pending{node};
    std::vector<qsizetype> indexes;
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        // A node can be queued twice before its first visit, so it is tested again here. If A and
        // B are each other's child, the walk takes A, then B, and stops.
        if (visited.contains(current))
            continue;
        visited.insert(current);
        if (const auto found = byGroup.constFind(current); found != byGroup.cend())
            indexes.insert(indexes.end(), found.value().cbegin(), found.value().cend());
        if (const auto below = shared.children.constFind(current); below != shared.children.cend()) {
            for (const QString &child : below.value()) {
                if (!visited.contains(child))
                    pending.append(child);
            }
        }
    }
    // The walk collects indexes in visiting order, and sorting them restores item order. No index
    // occurs twice, since an item has one group and a group is visited once.
    std::sort(indexes.begin(), indexes.end());
    QList<SelectionItem> group;
    group.reserve(static_cast<qsizetype>(indexes.size()));
    for (qsizetype index : indexes)
        group.append(shared.items.at(index));
    return shared.groupMemo.insert(node, std::move(group)).value();
}

} // namespace quorvine::tenancy
