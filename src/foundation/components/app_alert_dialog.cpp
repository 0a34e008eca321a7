/*
 * Builds a rounded dialog panel from an optional title, optional content and a row of actions, and
 * paints its background itself. Colours and corner radius are read from the theme at paint time,
 * so an appearance change needs only a repaint. The text label instead copies theme values into
 * its font and palette and has to redo that on each change.
 */
#include "foundation/components/app_alert_dialog.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvine::foundation {

namespace {

class DialogContentLabel final : public QLabel
{
public:
    DialogContentLabel(const QString &text, QWidget *parent)
        : QLabel(text, parent)
    {
        setObjectName(QStringLiteral("app-dialog-content"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        WorkspaceAppearance::watch(this, [this] { restyle(); });
        restyle();
    }

private:
    void restyle()
    {
        const Theme &theme = AppPalette::of(this);
        setFont(theme.dialog.contentText.font(font()));
        QPalette palette = this->palette();
        // The content style's own colour wins; the theme's general text colour stands in when it
        // has none.
        palette.setColor(QPalette::WindowText, theme.dialog.contentText.color.value_or(theme.textColor));
        setPalette(palette);
    }
};

} // namespace

AppAlertDialog::AppAlertDialog(QWidget *title, QWidget *content, QList<QWidget *> actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("app-alert-dialog"));
    setMaximumWidth(maximumDialogWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // A gap is added only when something follows it. Title and actions without content are 16
    // apart; with content the gaps are 16 and then 24; a title alone ends at the margin.
    if (title) {
        column->addWidget(title);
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
        // The leading stretch takes the spare width and pushes the actions to the trailing edge.
        row->addStretch(1);
        for (QWidget *action : actions)
            row->addWidget(action);
        // Adding the row to the column makes the actions children of the dialog, which then
        // deletes them.
        column->addLayout(row);
    }
    WorkspaceAppearance::watch(this, [this] { update(); });
}

QWidget *AppAlertDialog::contentText(const QString &text, QWidget *parent)
{
    return new DialogContentLabel(text, parent);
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
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, background());
}

} // namespace quorvine::foundation
