/*
 * Lays out a dialog surface in one column and paints it as a rounded rectangle in the theme's
 * colour. The constructor stacks the parts it is given, and painting reads colour and radius from
 * the palette each time, so a theme change needs only a repaint.
 */
#include "foundation/components/dialogs/app_alert_dialog.h"

#include "foundation/components/panels/themed_label.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvine::foundation {

AppAlertDialog::AppAlertDialog(QWidget *title, QWidget *content, QList<QWidget *> actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("app-alert-dialog"));
    setMaximumWidth(maximumDialogWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    if (title) {
        column->addWidget(title);
        // A gap is added only when something follows it, so a part left out leaves no blank strip.
        // With a title and actions but no content, 16 separates them and the 24 is not added.
        if (content || !actions.isEmpty())
            column->addSpacing(16);
    }
    if (content) {
        column->addWidget(content);
        if (!actions.isEmpty())
            column->addSpacing(24);
    }
    if (!actions.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // The stretch takes the free width and pushes the actions to the end.
        row->addStretch(1);
        for (QWidget *action : actions)
            row->addWidget(action);
        column->addLayout(row);
    }
    WorkspaceAppearance::watch(this, [this] { update(); });
}

QWidget *AppAlertDialog::contentText(const QString &text, QWidget *parent)
{
    return new ThemedLabel(text, QStringLiteral("app-dialog-content"),
                           [](const Theme &theme) { return theme.dialog.contentText; }, parent);
}

QColor AppAlertDialog::background() const
{
    return AppPalette::of(this).dialog.background;
}

void AppAlertDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = AppPalette::of(this).dialog.cornerRadius;
    QPainterPath shape;
    // Only the rounded shape is filled, so the corners outside it stay unpainted.
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, background());
}

} // namespace quorvine::foundation
