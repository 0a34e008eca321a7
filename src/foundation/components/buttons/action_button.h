#pragma once

#include "foundation/components/buttons/app_button.h"

#include <functional>
#include <optional>

namespace quorvine::foundation {

//! The small labelled button of tables, toolbars and bubbles: at least
//! 54 x 30, padding 10 x 8, the large label style at 12 px; plain unless
//! solid; `danger` forces the "danger" type. No action disables it.
class ActionButton : public AppButton
{
    Q_OBJECT

public:
    ActionButton(const QString &label, std::function<void()> onPressed, const QString &type = QStringLiteral("default"),
                 bool solid = false, bool danger = false, std::optional<char32_t> icon = std::nullopt,
                 QWidget *parent = nullptr);
};

} // namespace quorvine::foundation
