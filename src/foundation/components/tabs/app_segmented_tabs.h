/*
 * Wraps typed values in the QVariants the base works with and unwraps them for comparing and for
 * the handler, so callers deal only in T.
 */
#pragma once

#include "foundation/components/tabs/segmented_tabs_base.h"

#include <utility>

namespace quorvine::foundation {

//! A small segmented switch between a few typed choices (compared with `==`).
template<typename T>
class AppSegmentedTabs : public SegmentedTabsBase
{
public:
    explicit AppSegmentedTabs(QWidget *parent = nullptr)
        : SegmentedTabsBase(parent)
    {
        // A selection not yet set is an empty QVariant, which value<T>() turns into a default T:
        // with int items 0 and 1, item 0 starts selected.
        setEquality([](const QVariant &a, const QVariant &b) { return a.value<T>() == b.value<T>(); });
    }

    void setItems(const QList<std::pair<T, QString>> &items)
    {
        QList<SegmentedTabItem> views;
        for (const auto &[value, label] : items)
            views.append(SegmentedTabItem{QVariant::fromValue(value), label});
        setItemViews(std::move(views));
    }
    void setSelected(const T &value) { setSelectedView(QVariant::fromValue(value)); }
    void setOnChanged(std::function<void(T)> onChanged)
    {
        // An empty function wrapped in the lambda would count as a handler and make the control
        // interactive.
        if (!onChanged) {
            setOnChangedView({});
            return;
        }
        setOnChangedView([onChanged = std::move(onChanged)](const QVariant &value) { onChanged(value.value<T>()); });
    }
};

} // namespace quorvine::foundation
