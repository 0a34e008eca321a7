#pragma once

#include "tenancy/data/ordered_set.h"
#include "tenancy/models/selection_item.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace quorvine::tenancy {

//! What the permission picker offers: the items in module order, the codes
//! saved before (possibly no longer offered) and the module tree the items
//! are listed under. Immutable; copies share one memo of `itemsInGroup`.
class SelectionData
{
public:
    SelectionData();
    //! `treeRoots` are followed by the items' groups that are no child of any
    //! node and not a root yet, each once, so an item always has a row.
    SelectionData(QList<SelectionItem> items, OrderedSet<QString> saved, QHash<QString, QStringList> children,
                  QHash<QString, QString> labels, QStringList treeRoots);

    //! The picker over `items` listed under the modules of `moduleNames`
    //! ((code, name), codes unique, in module order; a name with colons is a
    //! path of menu levels). Groups without a name follow the named modules
    //! in order of first appearance, labelled with their code. Items are
    //! ordered by their module, stably; a code given twice keeps its first item.
    static SelectionData permissions(const QList<SelectionItem> &items, const OrderedSet<QString> &saved,
                                     const QList<QPair<QString, QString>> &moduleNames);

    const QList<SelectionItem> &items() const { return _shared->items; }
    const OrderedSet<QString> &saved() const { return _shared->saved; }
    const QStringList &roots() const { return _shared->roots; }
    const QHash<QString, QString> &labels() const { return _shared->labels; }
    const QHash<QString, QStringList> &children() const { return _shared->children; }
    //! The node's label, or the node code when it has none.
    QString labelOf(const QString &node) const;
    QStringList childrenOf(const QString &node) const { return _shared->children.value(node); }
    //! The item with `code`, or null.
    const SelectionItem *item(const QString &code) const;
    //! The items listed directly under `node`, in item order.
    QList<SelectionItem> itemsDirectlyIn(const QString &node) const;
    //! The items of `node` and of every node below it, in item order. The
    //! walk is iterative and visits each node once, so even a children map
    //! that reaches a node twice or loops ends. Remembered per node.
    const QList<SelectionItem> &itemsInGroup(const QString &node) const;
    //! A number telling this data apart from every other data built in this run.
    quint64 serial() const { return _shared->serial; }

private:
    //! The items' indexes by group, built on first use.
    const QHash<QString, QList<qsizetype>> &groupIndexes() const;

    struct Shared
    {
        QList<SelectionItem> items;
        OrderedSet<QString> saved;
        QStringList roots;
        QHash<QString, QString> labels;
        QHash<QString, QStringList> children;
        QHash<QString, qsizetype> indexOfCode;
        QHash<QString, QList<qsizetype>> indexesOfGroup;
        bool groupsIndexed = false;
        QHash<QString, QList<SelectionItem>> groupMemo;
        quint64 serial = 0;
    };
    std::shared_ptr<Shared> _shared;
};

} // namespace quorvine::tenancy
