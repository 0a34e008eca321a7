#pragma once

#include "foundation/components/dialogs/app_dialog.h"

#include <QString>
#include <QVariant>

namespace quorvine::finance {

//! Opens `content` (taken over) as a finance dialog: a click on the barrier
//! and Escape leave it open, and the host's back step stops at it (the
//! navigator never pops a dialog for back), so only its own controls close it.
//! `useRootNavigator` false opens it on the navigator nearest to `context`;
//! `insets` none keeps the standard distance to the window edges.
template<typename T = QVariant>
QCoro::Task<std::optional<T>> showFinanceDialog(QWidget *context, QWidget *content, bool useRootNavigator = true,
                                                QString key = QStringLiteral("finance-dialog"),
                                                std::optional<QMargins> insets = std::nullopt)
{
    foundation::AppDialogSettings settings;
    settings.barrierDismissible = false;
    settings.useRootNavigator = useRootNavigator;
    settings.key = std::move(key);
    settings.insets = insets;
    return foundation::showAppDialog<T>(context, content, std::move(settings));
}

} // namespace quorvine::finance
