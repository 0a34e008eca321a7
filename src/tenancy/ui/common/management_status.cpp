#include "tenancy/ui/common/management_status.h"

#include "foundation/async/task.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/logging.h"

#include <exception>

namespace quorvine::tenancy {

QString ManagementStatus::label() const
{
    if (deleted)
        return QStringLiteral("已注销");
    return on() ? QStringLiteral("启用") : QStringLiteral("禁用");
}

QString ManagementStatus::accessibleName() const
{
    return name + QStringLiteral("状态：") + label();
}

foundation::LabeledSwitch *ManagementStatus::build(QWidget *parent) const
{
    auto *control = new foundation::LabeledSwitch(parent);
    apply(control);
    return control;
}

void ManagementStatus::apply(foundation::LabeledSwitch *control) const
{
    control->setValue(on());
    control->setLabel(label());
    control->setSemanticsLabel(accessibleName());
    control->setSwitchKey(key);
    if (onToggle) {
        // Either way of the switch asks for the change; the task is not
        // awaited here, so its failure is logged instead of lost.
        control->setOnChanged([toggle = onToggle](bool) {
            // Nothing may leave the switch's click handler.
            try {
                foundation::detach(toggle(), "status switch");
            } catch (const std::exception &failure) {
                qCWarning(lcFoundation) << "status switch could not start:" << failure.what();
            }
        });
    } else {
        control->setOnChanged({});
    }
}

} // namespace quorvine::tenancy
