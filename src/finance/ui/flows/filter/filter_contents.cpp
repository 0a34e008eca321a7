/*
 * Builds the checks and groups of the category and channel-account sections over one shared
 * selection. Each widget is registered with a function that reads its state back from the
 * selection, and user changes are written to the selection before the change callback runs. Sync
 * then replays those readers, so a leaf, its group and the groups above it come to agree without
 * knowing each other. Children are made by factories on demand and join the same lists when they
 * are built.
 */
#include "finance/ui/flows/filter/filter_contents.h"

#include "finance/models/finance_codes.h"
#include "finance/ui/flows/filter/filter_check.h"
#include "finance/ui/flows/filter/filter_group.h"
#include "finance/ui/flows/filter/flow_filter_selection.h"
#include "foundation/ui/flow_layout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvine::finance {

using foundation::DomainId;

// The selection is held by reference and its address is captured in callbacks, so it must outlive
// this widget. The memory is a QPointer because groups built later still read it; once it is
// destroyed they get null instead of a dangling pointer.
FilterContent::FilterContent(FlowFilterSelection &selection, foundation::ExpansionMemory *memory,
                             std::function<void()> changed, QWidget *parent)
    : QWidget(parent)
    , _selection(selection)
    , _memory(memory)
    , _changed(std::move(changed))
{
}

void FilterContent::sync()
{
    // Entries are appended and not removed, so a check that has been destroyed stays in the list
    // as a null pointer and is skipped.
    for (const BuiltCheck &built : std::as_const(_checks)) {
        if (built.check)
            built.check->setValue(built.value());
    }
    for (const BuiltGroup &built : std::as_const(_groups)) {
        if (built.group) {
            const auto [selected, total] = built.counts();
            built.group->setCounts(selected, total);
        }
    }
}

// Reads the value at registration, so a check built late, on a first expansion, starts with the
// current selection and not with that of the time the dialog opened.
FilterCheck *FilterContent::addCheck(FilterCheck *check, std::function<bool()> value)
{
    check->setValue(value());
    _checks.append({check, std::move(value)});
    return check;
}

// Counts are set at once, which gives the box its state before the group is ever expanded. For a
// nested group this happens while its parent's children are being built.
FilterGroup *FilterContent::addGroup(FilterGroup *group, std::function<std::pair<int, int>()> counts)
{
    const auto [selected, total] = counts();
    group->setCounts(selected, total);
    _groups.append({group, std::move(counts)});
    return group;
}

// -- categories ------------------------------------------------------------------

CategoryFilter::CategoryFilter(FlowFilterSelection &selection, foundation::ExpansionMemory *memory,
                               std::function<void()> changed, QWidget *parent)
    : FilterContent(selection, memory, std::move(changed), parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<DomainId> leaves;
    QList<DomainId> parents;
    for (const FinanceCategory &root : _selection.children().roots)
        (_selection.hasChildren(root.id) ? parents : leaves).append(root.id);
    // Added even when there are no leaves, because the wrap also carries the uncategorized check.
    // In childrenOf an empty wrap is left out instead.
    column->addWidget(wrapOf(leaves, true));
    for (const DomainId &id : std::as_const(parents))
        column->addWidget(groupOf(id));
}

QWidget *CategoryFilter::wrapOf(const QList<DomainId> &leaves, bool withUncategorized)
{
    auto *wrap = new QWidget;
    auto *flow = new foundation::FlowLayout(wrap);
    flow->setContentsMargins(0, 0, 0, 0);
    if (withUncategorized) {
        FlowFilterSelection *selection = &_selection;
        // Callbacks hold a guarded pointer and give up once this widget is gone, so a late toggle
        // neither changes the selection nor calls the owner.
        const QPointer<CategoryFilter> self(this);
        auto *none = new FilterCheck(
            QStringLiteral("未分类"), selection->uncategorized,
            [self, selection](bool value) {
                if (!self)
                    return;
                selection->uncategorized = value;
                self->_changed();
            },
            true, QStringLiteral("finance-filter-category-none"));
        flow->addWidget(addCheck(none, [selection] { return selection->uncategorized; }));
    }
    for (const DomainId &id : leaves)
        flow->addWidget(leafCheck(id));
    return wrap;
}

FilterCheck *CategoryFilter::leafCheck(const DomainId &category)
{
    FlowFilterSelection *selection = &_selection;
    const QPointer<CategoryFilter> self(this);
    auto *check = new FilterCheck(
        selection->labelOf(category), selection->selected(category),
        [self, selection, category](bool value) {
            if (!self)
                return;
            // The selection must change before the callback runs, since the redraw it triggers
            // reads the selection back.
            selection->changeCategories({category}, value);
            self->_changed();
        },
        false, QStringLiteral("finance-filter-category-") + category.value());
    return addCheck(check, [selection, category] { return selection->selected(category); });
}

FilterGroup *CategoryFilter::groupOf(const DomainId &category)
{
    FlowFilterSelection *selection = &_selection;
    const QPointer<CategoryFilter> self(this);
    // The branch is captured once, so ticking the group and counting it work on the same ids. A
    // changed tree needs a new CategoryFilter.
    const QList<DomainId> branch = selection->branchOf(category);
    auto *group = new FilterGroup(
        QStringLiteral("category-") + category.value(), selection->labelOf(category),
        [self, selection, branch](bool value) {
            if (!self)
                return;
            selection->changeCategories(branch, value);
            self->_changed();
        },
        [self, category]() -> QWidget * { return self ? self->childrenOf(category) : nullptr; }, _memory);
    // With 2 of 5 branch ids selected this gives (2, 5), which the group shows as mixed.
    return addGroup(group, [selection, branch] {
        return std::pair<int, int>(selection->selectedAmong(branch), int(branch.size()));
    });
}

// Recurses one level at a time: each child with children of its own becomes a group whose factory
// calls this method again when it is expanded. Deep levels thus cost nothing until they are
// opened.
QWidget *CategoryFilter::childrenOf(const DomainId &category)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<DomainId> leaves;
    QList<DomainId> parents;
    for (const FinanceCategory &child : _selection.children().byParent.value(category)) {
        (_selection.hasChildren(child.id) ? parents : leaves).append(child.id);
    }
    if (!leaves.isEmpty())
        column->addWidget(wrapOf(leaves, false));
    for (const DomainId &id : std::as_const(parents))
        column->addWidget(groupOf(id));
    return box;
}

// -- channel accounts --------------------------------------------------------------

ChannelAccountFilter::ChannelAccountFilter(FlowFilterSelection &selection, QList<FinanceChannelFilterOption> options,
                                           foundation::ExpansionMemory *memory, std::function<void()> changed,
                                           QWidget *parent)
    : FilterContent(selection, memory, std::move(changed), parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Returns without registering anything, so sync has nothing to do for this section.
    if (options.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("暂无渠道账号"));
        none->setObjectName(QStringLiteral("finance-filter-account-none"));
        QFont small = none->font();
        small.setPixelSize(12);
        none->setFont(small);
        none->setContentsMargins(10, 10, 10, 10);
        column->addWidget(none);
        return;
    }
    FlowFilterSelection *chosen = &_selection;
    const QPointer<ChannelAccountFilter> self(this);
    for (const QList<FinanceChannelFilterOption> &group : groupedByChannel(options)) {
        // Relies on each group holding at least one option; the first one's type names the whole
        // group.
        const QString type = group.first().channelType;
        auto *made = new FilterGroup(
            QStringLiteral("channel-") + type, financeChannelLabel(type),
            [self, chosen, group](bool value) {
                if (!self)
                    return;
                chosen->changeAccounts(group, value);
                self->_changed();
            },
            [self, group]() -> QWidget * { return self ? self->checksOf(group) : nullptr; }, _memory);
        // Counted afresh on each sync: with 1 of 3 accounts selected the pair is (1, 3). Since it
        // asks the selection and not the checks, it is right even while the group has never been
        // expanded.
        column->addWidget(addGroup(made, [chosen, group] {
            int selected = 0;
            for (const FinanceChannelFilterOption &option : group)
                selected += chosen->accountSelected(option.accountKey) ? 1 : 0;
            return std::pair<int, int>(selected, int(group.size()));
        }));
    }
}

QWidget *ChannelAccountFilter::checksOf(const QList<FinanceChannelFilterOption> &group)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FlowFilterSelection *selection = &_selection;
    const QPointer<ChannelAccountFilter> self(this);
    for (const FinanceChannelFilterOption &option : group) {
        const QString key = option.accountKey;
        auto *check = new FilterCheck(
            option.summary(), selection->accountSelected(key),
            [self, selection, option](bool value) {
                if (!self)
                    return;
                // Passes the one option through the same call that the group box uses for the
                // whole channel.
                selection->changeAccounts({option}, value);
                self->_changed();
            },
            true, QStringLiteral("finance-filter-account-") + key);
        column->addWidget(addCheck(check, [selection, key] { return selection->accountSelected(key); }));
    }
    return box;
}

} // namespace quorvine::finance
