#pragma once

#include "foundation/components/fields/dropdown_field_base.h"
#include "foundation/components/fields/input_decorator.h"

#include <QPair>

#include <functional>
#include <optional>

namespace quorvine::foundation {

//! One entry of an `AppDropdownField<T>`.
template<typename T>
struct DropdownEntry
{
    T value;
    //! Shown in the field when selected, and in the menu row unless `labelWidget` is given.
    QString label;
    std::function<QWidget *()> labelWidget;
    std::function<QWidget *()> leading;
    std::optional<AppButtonStyle> style;
};

template<typename T>
struct AppDropdownFieldOptions
{
    std::optional<T> initialValue;
    QList<DropdownEntry<T>> items;
    //! None disables the field.
    std::function<void(std::optional<T>)> onChanged;
    //! Laid over the background of the entries whose value is listed.
    QList<QPair<T, QColor>> itemTints;
    std::function<std::optional<QString>(const std::optional<T> &)> validator;
    std::optional<QString> errorText;
    std::function<void()> onClearError;
    InputDecoration decoration;
    int iconSize = 24;
    std::optional<AppTextStyle> textStyle;
    AutovalidateMode autovalidateMode = AutovalidateMode::Disabled;
};

//! The kit's single-choice drop-down form field over values of T (T needs
//! `operator==`). It cannot be typed in; its menu is an anchored popup.
template<typename T>
class AppDropdownField : public DropdownFieldBase
{
public:
    explicit AppDropdownField(AppDropdownFieldOptions<T> options, QWidget *parent = nullptr)
        : DropdownFieldBase(options.iconSize, options.textStyle, parent)
        , _options(std::move(options))
    {
        applyDecoration(_options.decoration);
        setOnClearError(_options.onClearError);
        setAutovalidateMode(_options.autovalidateMode);
        if (_options.errorText)
            setErrorText(_options.errorText);
        applyItems();
        _value = _options.initialValue;
        setSelectedIndex(indexOf(_value));
        setHasChangeHandler(bool(_options.onChanged));
    }

    //! The selected value.
    std::optional<T> value() const { return _value; }

    void setItems(QList<DropdownEntry<T>> items)
    {
        _options.items = std::move(items);
        applyItems();
        setSelectedIndex(indexOf(_value));
        setHasChangeHandler(bool(_options.onChanged));
    }
    //! The owner's value, shown at once whatever the operator chose before
    //! (for fields whose owner holds the value and answers every choice).
    void setValue(std::optional<T> value)
    {
        _options.initialValue = value;
        _value = std::move(value);
        setSelectedIndex(indexOf(_value));
    }
    //! Taken over only while the operator has not chosen in the field.
    void setInitialValue(std::optional<T> value)
    {
        _options.initialValue = value;
        if (userChose())
            return;
        _value = std::move(value);
        setSelectedIndex(indexOf(_value));
    }
    void setOnChanged(std::function<void(std::optional<T>)> onChanged)
    {
        _options.onChanged = std::move(onChanged);
        setHasChangeHandler(bool(_options.onChanged));
    }
    void setItemTints(QList<QPair<T, QColor>> tints)
    {
        _options.itemTints = std::move(tints);
        applyItems();
    }
    void setDecoration(InputDecoration decoration)
    {
        _options.decoration = decoration;
        applyDecoration(std::move(decoration));
    }
    void setValidator(std::function<std::optional<QString>(const std::optional<T> &)> validator)
    {
        _options.validator = std::move(validator);
    }

protected:
    std::optional<QString> runValidator() const override
    {
        return _options.validator ? _options.validator(_value) : std::nullopt;
    }

    void picked(int index) override
    {
        if (index < 0 || index >= _options.items.size())
            return;
        _value = _options.items.at(index).value;
        if (_options.onChanged)
            _options.onChanged(_value);
    }

private:
    int indexOf(const std::optional<T> &value) const
    {
        if (!value)
            return -1;
        for (qsizetype i = 0; i < _options.items.size(); ++i) {
            if (_options.items.at(i).value == *value)
                return static_cast<int>(i);
        }
        return -1;
    }

    void applyItems()
    {
        QList<DropdownEntryView> views;
        for (const DropdownEntry<T> &item : std::as_const(_options.items)) {
            DropdownEntryView view{item.label, item.labelWidget, item.leading, item.style, QColor()};
            for (const auto &[tinted, colour] : std::as_const(_options.itemTints)) {
                if (tinted == item.value)
                    view.tint = colour;
            }
            views.append(std::move(view));
        }
        setEntries(std::move(views));
    }

    AppDropdownFieldOptions<T> _options;
    std::optional<T> _value;
};

} // namespace quorvine::foundation
