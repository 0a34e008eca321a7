/*
 * Keeps the state that the filter dialog edits and folds it into a result. Categories and accounts
 * each pair a list, which keeps the order of choosing, with a hash that answers membership; the
 * two must change together. setTree() supplies the tree that normalize() and labels() walk. Until
 * there is one, edits apply to the bare ids and the labels of the opening query stand in.
 */
#include "finance/ui/flows/filter/flow_filter_selection.h"

#include "finance/ui/flows/flow_branch.h"

#include <algorithm>

namespace quorvine::finance {

using foundation::DomainId;

// A status missing from the query becomes `any`. Repeated category ids are dropped by add(); a
// repeated account key keeps its first position but takes the data of its last occurrence. Nothing
// is normalised, as there is no tree yet.
FlowFilterSelection::FlowFilterSelection(const FinanceQuery &query)
    : invoice(query.invoiceStatus.value_or(any))
    , reimbursement(query.reimbursementStatus.value_or(any))
    , tax(query.taxStatus.value_or(any))
    , uncategorized(query.uncategorized)
    , _openingLabels(query.categoryLabels)
{
    for (const DomainId &id : query.categoryIds)
        add(id);
    for (const FinanceChannelFilterOption &account : query.channelAccounts) {
        if (!_accounts.contains(account.accountKey))
            _accountOrder.append(account.accountKey);
        _accounts.insert(account.accountKey, account);
    }
}

// The child index always follows the tree, and is emptied with it. The selection is neither
// changed nor normalised here; that waits for the next changeCategories() or normalize().
void FlowFilterSelection::setTree(std::optional<FinanceCategoryTree> tree)
{
    _tree = std::move(tree);
    _children = _tree ? _tree->childrenByParent() : FinanceCategoryChildren{};
}

QString FlowFilterSelection::labelOf(const DomainId &category) const
{
    if (!_tree)
        return {};
    const auto found = _tree->byId().constFind(category);
    return found == _tree->byId().cend() ? QString() : found->label();
}

// An entry with an empty child list counts as a leaf. normalize() relies on this: a frame without
// children would keep `all` true and select its category.
bool FlowFilterSelection::hasChildren(const DomainId &category) const
{
    const auto found = _children.byParent.constFind(category);
    return found != _children.byParent.cend() && !found->isEmpty();
}

QList<DomainId> FlowFilterSelection::branchOf(const DomainId &category) const
{
    return branch(_children, category);
}

// An id that occurs twice in `ids` counts twice, which keeps the result comparable with
// ids.size().
int FlowFilterSelection::selectedAmong(const QList<DomainId> &ids) const
{
    return int(std::count_if(ids.cbegin(), ids.cend(), [this](const DomainId &id) { return _selected.contains(id); }));
}

int FlowFilterSelection::categoryCount() const
{
    return int(_order.size()) + (uncategorized ? 1 : 0);
}

void FlowFilterSelection::add(const DomainId &id)
{
    if (_selected.contains(id))
        return;
    _selected.insert(id);
    _order.append(id);
}

// removeOne() searches the list, so it runs only for ids that were really selected.
void FlowFilterSelection::remove(const DomainId &id)
{
    if (_selected.remove(id))
        _order.removeOne(id);
}

void FlowFilterSelection::changeCategories(const QList<DomainId> &ids, bool select)
{
    if (select) {
        for (const DomainId &id : ids)
            add(id);
    } else {
        // One pass, so that clearing a large branch stays linear.
        QSet<DomainId> gone;
        // `gone` collects only ids that were selected. With the order a, b, c, removing b and x
        // gives `gone` = {b} and leaves a, c.
        for (const DomainId &id : ids) {
            if (_selected.remove(id))
                gone.insert(id);
        }
        if (!gone.isEmpty())
            _order.removeIf([&gone](const DomainId &id) { return gone.contains(id); });
    }
    normalize();
}

void FlowFilterSelection::clearCategories()
{
    _order.clear();
    _selected.clear();
    uncategorized = false;
}

// Recomputes parents from their leaves, so a parent's own earlier state does not count. For P with
// leaves A and B, selecting only P ends with P removed, while selecting A and B adds P at the end
// of the order. Without a tree the ids stay as they are.
void FlowFilterSelection::normalize()
{
    if (!_tree)
        return;
    // Post-order over every child of every parent (no early stop), so that a
    // parent's state follows all of its descendants.
    struct Frame
    {
        DomainId id;
        QList<FinanceCategory> children;
        qsizetype next = 0;
        bool all = true;
    };
    QSet<DomainId> visited;
    QList<Frame> stack;
    for (const FinanceCategory &root : _children.roots) {
        if (visited.contains(root.id))
            continue;
        visited.insert(root.id);
        if (!hasChildren(root.id))
            continue;
        stack.append(Frame{root.id, _children.byParent.value(root.id)});
        while (!stack.isEmpty()) {
            Frame &top = stack.last();
            if (top.next < top.children.size()) {
                // The child is copied and `top` is not used after the append below, since growing
                // `stack` may move its frames.
                const FinanceCategory child = top.children.at(top.next++);
                // A child already reached, through a loop or another parent, is skipped and has no
                // say in this parent's `all`.
                if (visited.contains(child.id))
                    continue;
                visited.insert(child.id);
                if (hasChildren(child.id))
                    stack.append(Frame{child.id, _children.byParent.value(child.id)});
                else
                    top.all = top.all && _selected.contains(child.id);
                continue;
            }
            // Copied out because removeLast() destroys the frame that `top` refers to.
            const DomainId id = top.id;
            const bool all = top.all;
            stack.removeLast();
            if (all)
                add(id);
            else
                remove(id);
            // Only now does the finished branch count for its parent; pushing its frame left the
            // parent's `all` untouched.
            if (!stack.isEmpty())
                stack.last().all = stack.last().all && all;
        }
    }
}

QStringList FlowFilterSelection::labels() const
{
    QStringList out;
    if (uncategorized)
        out.append(QStringLiteral("未分类"));
    // Ids cannot be named without a tree, so the query's labels are returned for them. Once the
    // categories are cleared, `_order` is empty and those labels no longer appear.
    if (!_tree) {
        if (!_order.isEmpty())
            return _openingLabels;
        return out;
    }
    // Pre-order from the roots; a wholly selected branch is named by its top.
    QSet<DomainId> visited;
    QList<FinanceCategory> pending;
    // Pushed in reverse because takeLast() pops from the end: roots A, B, C are stored as C, B, A
    // and visited as A, B, C.
    for (auto it = _children.roots.crbegin(); it != _children.roots.crend(); ++it)
        pending.append(*it);
    while (!pending.isEmpty()) {
        const FinanceCategory category = pending.takeLast();
        if (visited.contains(category.id))
            continue;
        visited.insert(category.id);
        const QList<DomainId> ids = branchOf(category.id);
        // With P over A and B, all three selected give just "P", and its children are not visited.
        // With only A selected the walk goes down and gives "A".
        if (selectedAmong(ids) == ids.size()) {
            out.append(category.label());
            continue;
        }
        // Reached for a selected parent whose branch is incomplete, as an opening query may hold
        // before any normalising.
        if (_selected.contains(category.id))
            out.append(category.label());
        const QList<FinanceCategory> children = _children.byParent.value(category.id);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(*it);
    }
    return out;
}

// Selecting an account again keeps its place in the order but replaces the stored option.
void FlowFilterSelection::changeAccounts(const QList<FinanceChannelFilterOption> &options, bool select)
{
    for (const FinanceChannelFilterOption &option : options) {
        if (select) {
            if (!_accounts.contains(option.accountKey))
                _accountOrder.append(option.accountKey);
            _accounts.insert(option.accountKey, option);
        } else if (_accounts.remove(option.accountKey)) {
            _accountOrder.removeOne(option.accountKey);
        }
    }
}

void FlowFilterSelection::clearAccounts()
{
    _accounts.clear();
    _accountOrder.clear();
}

// Accounts come out in the order they were chosen. Only `any` turns into no value; an empty status
// text is passed on as a filter.
FlowFilterResult FlowFilterSelection::result() const
{
    FlowFilterResult result;
    result.categoryIds = _order;
    result.categoryLabels = labels();
    for (const QString &key : _accountOrder)
        result.channelAccounts.append(_accounts.value(key));
    const auto status = [](const QString &value) -> std::optional<QString> {
        if (value == any)
            return std::nullopt;
        return value;
    };
    result.invoice = status(invoice);
    result.reimbursement = status(reimbursement);
    result.tax = status(tax);
    result.uncategorized = uncategorized;
    return result;
}

// Keys k1, k2, k3, k1 with types X, Y, X, Y give the groups [k1, k3] and [k2]; the second k1 is
// dropped before its type is looked at.
QList<QList<FinanceChannelFilterOption>> groupedByChannel(const QList<FinanceChannelFilterOption> &options)
{
    QList<QList<FinanceChannelFilterOption>> groups;
    QHash<QString, qsizetype> groupOf;
    QSet<QString> keys;
    for (const FinanceChannelFilterOption &option : options) {
        if (keys.contains(option.accountKey))
            continue;
        keys.insert(option.accountKey);
        auto found = groupOf.constFind(option.channelType);
        if (found == groupOf.cend()) {
            // Stores the index the new group is about to get, so size() must be read before the
            // append. An index stays valid when `groups` grows.
            found = groupOf.insert(option.channelType, groups.size());
            groups.append(QList<FinanceChannelFilterOption>());
        }
        groups[*found].append(option);
    }
    return groups;
}

} // namespace quorvine::finance
