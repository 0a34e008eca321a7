/*
 * Puts a toggle switch and a text label in one row and forwards its calls to them. It keeps no
 * copy of the state: the switch holds the value and the change handler, the label its text.
 */
#include "foundation/components/labeled_switch.h"

#include "foundation/components/toggle_switch.h"
#include "foundation/components/tool_tip_text.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvine::foundation {

LabeledSwitch::LabeledSwitch(QWidget *parent)
    : QWidget(parent)
    , _switch(new ToggleSwitch(this))
    , _label(new QLabel(this))
{
    setObjectName(QStringLiteral("labeled-switch"));
    _label->setObjectName(QStringLiteral("labeled-switch-label"));
    // Markup characters in a label are shown as typed.
    _label->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    row->addWidget(_label, 0, Qt::AlignVCenter);
    // Takes up the spare width, so switch and label stay together at the row's start.
    row->addStretch(1);
}

void LabeledSwitch::setValue(bool value)
{
    _switch->setValue(value);
}

bool LabeledSwitch::value() const
{
    return _switch->value();
}

void LabeledSwitch::setLabel(const QString &label)
{
    _label->setText(label);
}

QString LabeledSwitch::label() const
{
    return _label->text();
}

void LabeledSwitch::setSemanticsLabel(const QString &label)
{
    _switch->setAccessibleName(label);
}

void LabeledSwitch::setOnChanged(std::function<void(bool)> onChanged)
{
    _switch->setOnChanged(std::move(onChanged));
}

void LabeledSwitch::setSwitchKey(const QString &key)
{
    // An empty key restores the default object name.
    _switch->setObjectName(key.isEmpty() ? QStringLiteral("toggle-switch") : key);
}

void LabeledSwitch::setTip(const QString &tip)
{
    const QString escaped = escapedToolTip(tip);
    setToolTip(escaped);
    // Set on both children too, so the same tip appears wherever the pointer rests in the row.
    _switch->setToolTip(escaped);
    _label->setToolTip(escaped);
}

} // namespace quorvine::foundation
