#pragma once

#include "foundation/components/menus/menu_selector_base.h"

#include <utility>

namespace quorvine::foundation {

//! A single choice over labelled values of type T (compared with `==`).
template<typename T>
class MenuSelector : public MenuSelectorBase
{
public:
    explicit MenuSelector(QWidget *parent = nullptr)
        : MenuSelectorBase(parent)
    {
        setEquality([](const QVariant &a, const QVariant &b) { return a.value<T>() == b.value<T>(); });
    }

    void setItems(const QList<std::pair<T, QString>> &items)
    {
        QList<MenuSelectorItem> views;
        views.reserve(items.size());
        for (const auto &[value, label] : items)
            views.append(MenuSelectorItem{QVariant::fromValue(value), label});
        setItemViews(std::move(views));
    }

    void setValue(std::optional<T> value)
    {
        setValueView(value ? std::optional<QVariant>(QVariant::fromValue(*value)) : std::nullopt);
    }

    std::optional<T> value() const
    {
        return valueView() ? std::optional<T>(valueView()->template value<T>()) : std::nullopt;
    }

    //! Called once per choice, after the menu has closed; none makes the selector read-only.
    void setOnChanged(std::function<void(T)> onChanged)
    {
        if (!onChanged) {
            setOnChangedView({});
            return;
        }
        setOnChangedView([onChanged = std::move(onChanged)](const QVariant &value) { onChanged(value.value<T>()); });
    }
};

} // namespace quorvine::foundation
