#pragma once

#include "finance/data/finance_channel_filter_option.h"
#include "foundation/components/panels/expansion_memory.h"
#include "foundation/domain_id.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quorvine::finance {

class FilterCheck;
class FilterGroup;
class FlowFilterSelection;

//! The checks and groups of one filter section over the dialog's selection.
//! A change goes to the selection, then `changed` redraws the dialog, which
//! calls `sync` here. Groups build their children when first expanded.
class FilterContent : public QWidget
{
    Q_OBJECT

public:
    //! Shows the selection in every check and group built so far.
    void sync();

protected:
    FilterContent(FlowFilterSelection &selection, foundation::ExpansionMemory *memory, std::function<void()> changed,
                  QWidget *parent);

    struct BuiltCheck
    {
        QPointer<FilterCheck> check;
        std::function<bool()> value;
    };
    struct BuiltGroup
    {
        QPointer<FilterGroup> group;
        std::function<std::pair<int, int>()> counts;
    };

    FilterCheck *addCheck(FilterCheck *check, std::function<bool()> value);
    FilterGroup *addGroup(FilterGroup *group, std::function<std::pair<int, int>()> counts);

    FlowFilterSelection &_selection;
    QPointer<foundation::ExpansionMemory> _memory;
    std::function<void()> _changed;

private:
    QList<BuiltCheck> _checks;
    QList<BuiltGroup> _groups;
};

//! The category section's content, made once the tree is there: "未分类"
//! and the childless top categories in a wrap, then one group per top
//! category with children.
class CategoryFilter final : public FilterContent
{
    Q_OBJECT

public:
    CategoryFilter(FlowFilterSelection &selection, foundation::ExpansionMemory *memory, std::function<void()> changed,
                   QWidget *parent = nullptr);

private:
    QWidget *wrapOf(const QList<foundation::DomainId> &leaves, bool withUncategorized);
    FilterGroup *groupOf(const foundation::DomainId &category);
    QWidget *childrenOf(const foundation::DomainId &category);
    FilterCheck *leafCheck(const foundation::DomainId &category);
};

//! The channel-account section's content: "暂无渠道账号", or one group per
//! channel type.
class ChannelAccountFilter final : public FilterContent
{
    Q_OBJECT

public:
    ChannelAccountFilter(FlowFilterSelection &selection, QList<FinanceChannelFilterOption> options,
                         foundation::ExpansionMemory *memory, std::function<void()> changed,
                         QWidget *parent = nullptr);

private:
    QWidget *checksOf(const QList<FinanceChannelFilterOption> &group);
};

} // namespace quorvine::finance
