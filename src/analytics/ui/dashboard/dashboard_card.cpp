/*
 * Restyles a card for the current appearance and empties it, so that the same frame can be filled
 * again.
 */
#include "analytics/ui/dashboard/dashboard_card.h"
#include "foundation/ui/workspace_appearance.h"
#include <QFrame>
#include <QLayout>

namespace quorvine::analytics {

void DashboardCard::reset(QFrame *card, const QString &darkBackground)
{
    const bool light = foundation::WorkspaceAppearance::isLight(card);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                            .arg(card->objectName(), light ? QStringLiteral("white") : darkBackground));
    if (QLayout *old = card->layout()) {
        while (QLayoutItem *item = old->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // Deletion waits for the event loop, so the widget is hidden first to keep it from
                // showing beside its replacement.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        // Qt refuses a second layout while this one is installed.
        delete old;
    }
}

} // namespace quorvine::analytics
