#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvine::tenancy {

//! One row of the tree as shown: the node key and its depth (0 for a root).
struct MenuRow
{
    QString code;
    int depth = 0;

    friend bool operator==(const MenuRow &, const MenuRow &) = default;
};

//! The menu tree of module names ("一级:二级"), built once from module keys
//! and names in the caller's order and immutable afterwards.
//!
//! A node is a module key, or "MENU:" + the group path for a level no module
//! names exactly. Roots and children keep the order in which construction
//! first reached them; the first label given to a node wins; the first module
//! with a given exact path stands for that path as a group.
//!
//! Hostile names never make a node its own ancestor: a parent that is the
//! node itself or lies below it makes the node a root. Every walk is
//! iterative with a visited mark, so no data ends in a loop or grows the stack.
class ModuleMenuTree
{
public:
    //! (module key, module name) in the caller's order; keys are unique (a
    //! repeated key is read as the same module, its first name winning).
    explicit ModuleMenuTree(const QList<QPair<QString, QString>> &modules = {});

    const QStringList &roots() const { return _roots; }
    //! The level text a node stands for; empty for a key not in the tree.
    QString label(const QString &node) const;
    //! Every node key, in the order the nodes were made.
    const QStringList &nodes() const { return _keys; }
    //! The children of `node` in order; empty for a leaf or an unknown key.
    QStringList children(const QString &node) const;
    //! The parent of `node`; none for a root and for a key not in the tree.
    std::optional<QString> parent(const QString &node) const;
    bool contains(const QString &node) const { return _index.contains(node); }
    int nodeCount() const { return static_cast<int>(_keys.size()); }

    //! Depth-first pre-order of the roots and, below each node whose key is
    //! in `expanded`, its children.
    QList<MenuRow> visibleRows(const QSet<QString> &expanded) const;
    //! Two distinct nodes of the tree under the same parent (two roots count).
    bool areSiblings(const QString &a, const QString &b) const;

    //! The nodes of a subtree produced on demand, the node first, then each
    //! child followed by its own descendants. A key not in the tree yields
    //! itself alone.
    class Subtree
    {
    public:
        std::optional<QString> next();

    private:
        friend class ModuleMenuTree;
        Subtree(const ModuleMenuTree *tree, QString start);

        const ModuleMenuTree *_tree;
        std::optional<QString> _single;
        std::vector<int> _stack;
        std::vector<bool> _visited;
    };
    //! Lazily walks `node` and everything below it.
    Subtree subtree(const QString &node) const;
    //! The whole walk of `subtree` as a list.
    QStringList subtreeList(const QString &node) const;

private:
    int nodeFor(const QString &key);
    bool isAncestorOrSelf(int candidate, int node) const;
    void attach(int node, int parent);

    QStringList _keys;
    QHash<QString, int> _index;
    std::vector<int> _parents; //!< -1: a root
    std::vector<std::vector<int>> _children;
    std::vector<bool> _placed;
    QStringList _roots;
    std::vector<int> _rootIndexes;
    std::vector<QString> _labelOf;
};

} // namespace quorvine::tenancy
