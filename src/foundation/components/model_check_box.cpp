/*
 * Shows a three-way value owned elsewhere: a click only runs the handler, and the mark changes
 * when setState() is called, with nullopt shown as partially checked.
 */
#include "foundation/components/model_check_box.h"

namespace quorvine::foundation {

ModelCheckBox::ModelCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setTristate(true);
    setCheckState(Qt::Unchecked);
    setFocusPolicy(Qt::StrongFocus);
    // clicked is emitted even though nextCheckState() changes nothing, so the handler still sees
    // the old value in state().
    connect(this, &QCheckBox::clicked, this, [this] {
        if (_onToggle)
            _onToggle();
    });
    syncEnabled();
}

void ModelCheckBox::setState(std::optional<bool> state)
{
    setCheckState(!state ? Qt::PartiallyChecked : (*state ? Qt::Checked : Qt::Unchecked));
}

std::optional<bool> ModelCheckBox::state() const
{
    switch (checkState()) {
    case Qt::Checked:
        return true;
    case Qt::Unchecked:
        return false;
    default:
        return std::nullopt;
    }
}

void ModelCheckBox::setOnToggle(std::function<void()> onToggle)
{
    _onToggle = std::move(onToggle);
    syncEnabled();
}

void ModelCheckBox::setUsable(bool usable)
{
    _usable = usable;
    syncEnabled();
}

void ModelCheckBox::nextCheckState()
{
    // The state is the model's: a click asks, the owner answers with setState.
}

bool ModelCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void ModelCheckBox::syncEnabled()
{
    // Without a handler a click could have no effect, so the box stays disabled even when usable.
    setEnabled(_usable && _onToggle);
}

} // namespace quorvine::foundation
