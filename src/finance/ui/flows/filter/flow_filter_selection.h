#pragma once

#include "finance/data/finance_category_tree.h"
#include "finance/data/finance_channel_filter_option.h"
#include "finance/data/finance_query.h"
#include "foundation/domain_id.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::finance {

//! What the flow filter dialog hands back on "应用".
struct FlowFilterResult
{
    QList<foundation::DomainId> categoryIds{};
    QStringList categoryLabels{};
    QList<FinanceChannelFilterOption> channelAccounts{};
    //! None: no filter on that status; the empty text: not filled in.
    std::optional<QString> invoice{};
    std::optional<QString> reimbursement{};
    std::optional<QString> tax{};
    bool uncategorized = false;

    friend bool operator==(const FlowFilterResult &, const FlowFilterResult &) = default;
};

//! The private copy of a list's filters that the filter dialog edits. Walks
//! of the category tree are iterative and keep a visited set, so loops and
//! deep chains end.
class FlowFilterSelection
{
public:
    //! The status value that filters nothing.
    static inline const QString any = QStringLiteral("*");

    explicit FlowFilterSelection(const FinanceQuery &query);

    QString invoice;
    QString reimbursement;
    QString tax;
    bool uncategorized = false;

    // -- categories ----------------------------------------------------------------
    //! The latest tree (none while loading or after a failure).
    void setTree(std::optional<FinanceCategoryTree> tree);
    bool hasTree() const { return _tree.has_value(); }
    const FinanceCategoryChildren &children() const { return _children; }
    //! The category's label (`financeCategoryLabel`); empty when unknown.
    QString labelOf(const foundation::DomainId &category) const;
    //! Whether `category` has children in the tree.
    bool hasChildren(const foundation::DomainId &category) const;
    //! `category` and everything below it, depth first.
    QList<foundation::DomainId> branchOf(const foundation::DomainId &category) const;
    bool selected(const foundation::DomainId &category) const { return _selected.contains(category); }
    //! How many of `ids` are selected.
    int selectedAmong(const QList<foundation::DomainId> &ids) const;
    const QList<foundation::DomainId> &selectedIds() const { return _order; }
    //! Selected ids, plus one for "未分类".
    int categoryCount() const;
    //! Adds or removes `ids`, then normalises the selection.
    void changeCategories(const QList<foundation::DomainId> &ids, bool select);
    void clearCategories();
    //! A parent is selected exactly when everything below it is; ids the tree
    //! does not hold are left alone.
    void normalize();
    //! The labels naming the selection: a wholly selected branch by its top.
    QStringList labels() const;

    // -- channel accounts ------------------------------------------------------------
    bool accountSelected(const QString &key) const { return _accounts.contains(key); }
    int accountCount() const { return int(_accountOrder.size()); }
    void changeAccounts(const QList<FinanceChannelFilterOption> &options, bool select);
    void clearAccounts();

    FlowFilterResult result() const;

private:
    void add(const foundation::DomainId &id);
    void remove(const foundation::DomainId &id);

    QList<foundation::DomainId> _order;
    QSet<foundation::DomainId> _selected;
    QStringList _openingLabels;
    std::optional<FinanceCategoryTree> _tree;
    FinanceCategoryChildren _children;
    QStringList _accountOrder;
    QHash<QString, FinanceChannelFilterOption> _accounts;
};

//! The options grouped by channel type, groups in the order their type first
//! occurs; one option per account key (the first).
QList<QList<FinanceChannelFilterOption>> groupedByChannel(const QList<FinanceChannelFilterOption> &options);

} // namespace quorvine::finance

Q_DECLARE_METATYPE(quorvine::finance::FlowFilterResult)
