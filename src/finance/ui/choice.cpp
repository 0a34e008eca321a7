#include "finance/ui/choice.h"

#include <QHBoxLayout>

namespace quorvine::finance {

using namespace foundation;

Choice::Choice(Settings settings, QWidget *parent)
    : QWidget(parent)
    , _settings(std::move(settings))
{
    setFixedWidth(fieldWidth);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AppDropdownFieldOptions<QString> options;
    options.initialValue = _settings.value;
    options.validator = _settings.validator;
    options.iconSize = 24;
    _field = new AppDropdownField<QString>(std::move(options));
    layout->addWidget(_field);
    applyEntries();
    applyDecoration();
    setOnChanged(_settings.onChanged);
}

void Choice::applyEntries()
{
    QList<DropdownEntry<QString>> entries;
    for (const auto &[key, label] : std::as_const(_settings.options)) {
        DropdownEntry<QString> entry{key, label, {}, {}, std::nullopt};
        if (_settings.iconOf) {
            const IconOf iconOf = _settings.iconOf;
            const QString option = key;
            // Only options with an icon get a leading slot.
            if (QWidget *probe = iconOf(option)) {
                delete probe;
                entry.leading = [iconOf, option] { return iconOf(option); };
            }
        }
        entries.append(std::move(entry));
    }
    _field->setItems(std::move(entries));
}

void Choice::applyDecoration()
{
    InputDecoration decoration;
    decoration.labelText = _settings.label;
    decoration.hintText = _settings.hint;
    if (_settings.iconOf && _settings.value) {
        if (QWidget *icon = _settings.iconOf(*_settings.value)) {
            // 12 before the icon, 8 after it, no minimum for the prefix area.
            auto *box = new QWidget;
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(12, 0, 8, 0);
            row->addWidget(icon);
            decoration.prefixIcon = box;
        }
    }
    // The field's frame deletes the icon of the earlier decoration.
    _field->setDecoration(decoration);
}

void Choice::setValue(std::optional<QString> value)
{
    const bool changed = value != _settings.value;
    _settings.value = value;
    _field->setValue(std::move(value));
    if (changed)
        applyDecoration();
}

void Choice::setOptions(Options options)
{
    _settings.options = std::move(options);
    applyEntries();
    _field->setValue(_settings.value);
}

void Choice::setOnChanged(std::function<void(QString)> onChanged)
{
    _settings.onChanged = std::move(onChanged);
    if (!_settings.onChanged) {
        _field->setOnChanged({});
        return;
    }
    const QPointer<Choice> self(this);
    _field->setOnChanged([self](std::optional<QString> chosen) {
        // A change that carries no key is ignored; the empty key is a key.
        if (!self || !chosen || !self->_settings.onChanged)
            return;
        // The owner answers with the value to show; until then the field
        // shows the owner's current one.
        const std::function<void(QString)> onChanged = self->_settings.onChanged;
        const std::optional<QString> shown = self->_settings.value;
        onChanged(*chosen);
        if (self && self->_settings.value == shown)
            self->_field->setValue(shown);
    });
}

} // namespace quorvine::finance
