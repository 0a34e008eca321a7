#pragma once

#include "foundation/components/buttons/app_button.h"

#include <functional>

namespace quorvine::foundation {

//! The fixed 64 x 32 button of dialog footers, pill-shaped by default, the
//! large label style at 14 px. `busy` shows the spinner and disables it; no
//! action disables it too.
class DialogActionButton : public AppButton
{
    Q_OBJECT

public:
    DialogActionButton(const QString &label, std::function<void()> onPressed,
                       const QString &type = QStringLiteral("default"), bool solid = true, bool busy = false,
                       bool pill = true, QWidget *parent = nullptr);

    void setBusy(bool busy) { setLoading(busy); }
    bool busy() const { return loading(); }
};

} // namespace quorvine::foundation
