/*
 * Wraps a dialog's header and body in one alert surface and fixes the dialog's size from its
 * window.
 */
#include "marketing/ui/marketing_surface.h"

#include "foundation/components/dialogs/app_alert_dialog.h"

#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::marketing {

void placeOnSurface(QWidget *dialog, QWidget *header, QWidget *body, QSize window, QSize maximum, int margin)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(body, 1);
    auto *surface = new foundation::AppAlertDialog(header, content, {});
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    // With margin 80 and maximum 900x560, a 1280x600 window gives 900x520; an invalid window size
    // of -1 by -1 is raised to 0x0.
    dialog->setFixedSize(std::max(0, std::min(maximum.width(), window.width() - margin)),
                         std::max(0, std::min(maximum.height(), window.height() - margin)));
}

} // namespace quorvine::marketing
