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
    static std::atomic<quint64> counter{0};
    return ++counter;
}

} // namespace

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
    for (SelectionItem &item : items) {
        if (shared.indexOfCode.contains(item.code))
            continue;
        shared.indexOfCode.insert(item.code, shared.items.size());
        shared.indexesOfGroup[item.group].append(shared.items.size());
        shared.items.append(std::move(item));
    }

    QSet<QString> childNodes;
    for (auto it = shared.children.cbegin(); it != shared.children.cend(); ++it) {
        for (const QString &child : it.value())
            childNodes.insert(child);
    }
    QSet<QString> placed;
    auto place = [&](const QString &node) {
        if (childNodes.contains(node) || placed.contains(node))
            return;
        placed.insert(node);
        shared.roots.append(node);
    };
    for (const QString &root : treeRoots)
        place(root);
    for (const SelectionItem &item : shared.items)
        place(item.group);
}

SelectionData SelectionData::permissions(const QList<SelectionItem> &items, const OrderedSet<QString> &saved,
                                         const QList<QPair<QString, QString>> &moduleNames)
{
    QHash<QString, int> position;
    QList<QPair<QString, QString>> modules;
    modules.reserve(moduleNames.size());
    for (const auto &[code, name] : moduleNames) {
        if (position.contains(code))
            continue;
        position.insert(code, static_cast<int>(modules.size()));
        modules.append({code, name});
    }
    for (const SelectionItem &item : items) {
        if (position.contains(item.group))
            continue;
        position.insert(item.group, static_cast<int>(modules.size()));
        modules.append({item.group, item.group});
    }

    const ModuleMenuTree tree(modules);

    std::vector<std::pair<int, qsizetype>> order;
    order.reserve(static_cast<std::size_t>(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        order.emplace_back(position.value(items.at(i).group), i);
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
    return it == _shared->indexOfCode.cend() ? nullptr : &_shared->items.at(it.value());
}

QList<SelectionItem> SelectionData::itemsDirectlyIn(const QString &node) const
{
    QList<SelectionItem> direct;
    for (qsizetype index : _shared->indexesOfGroup.value(node))
        direct.append(_shared->items.at(index));
    return direct;
}

const QList<SelectionItem> &SelectionData::itemsInGroup(const QString &node) const
{
    Shared &shared = *_shared;
    if (const auto it = shared.groupMemo.constFind(node); it != shared.groupMemo.cend())
        return it.value();

    QSet<QString> visited;
    QStringList pending{node};
    std::vector<qsizetype> indexes;
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        if (visited.contains(current))
            continue;
        visited.insert(current);
        if (const auto found = shared.indexesOfGroup.constFind(current); found != shared.indexesOfGroup.cend())
            indexes.insert(indexes.end(), found.value().cbegin(), found.value().cend());
        if (const auto below = shared.children.constFind(current); below != shared.children.cend()) {
            for (const QString &child : below.value()) {
                if (!visited.contains(child))
                    pending.append(child);
            }
        }
    }
    std::sort(indexes.begin(), indexes.end());
    QList<SelectionItem> group;
    group.reserve(static_cast<qsizetype>(indexes.size()));
    for (qsizetype index : indexes)
        group.append(shared.items.at(index));
    return shared.groupMemo.insert(node, std::move(group)).value();
}

} // namespace quorvine::tenancy
