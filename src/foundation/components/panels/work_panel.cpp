/*
 * Stacks a header, its actions and a body in one column and paints a rounded frame behind them.
 * The arrangement is fixed at construction, while the look follows the workspace appearance
 * through `restyle()`, run once by the constructor and again by the watch callback. Painting asks
 * `light()` afresh, so for the frame `restyle()` only has to request a repaint.
 */
#include "foundation/components/panels/work_panel.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/workspace_appearance.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvine::foundation {

namespace {

QWidget *actionGroup(const QList<QWidget *> &actions, QWidget *parent)
{
    auto *group = new QWidget(parent);
    group->setObjectName(QStringLiteral("work-panel-actions"));
    auto *flow = new FlowLayout(group, 24, 16);
    flow->setCrossAlignment(FlowLayout::CrossAlignment::Center);
    for (QWidget *action : actions)
        flow->addWidget(action);
    return group;
}

} // namespace

WorkPanel::WorkPanel(QWidget *body, QWidget *header, QList<QWidget *> actions, QMargins padding, QWidget *parent)
    : QWidget(parent)
    , _body(body)
    , _header(header)
    , _padding(padding)
{
    setObjectName(QStringLiteral("work-panel"));
    for (QWidget *action : actions)
        _actions.append(action);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    column->setSpacing(0);
    // The gap above the body depends on the case: 20 whenever there are actions, 12 under a header
    // alone, nothing when both are missing.
    if (header && !actions.isEmpty()) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("work-panel-header-row"));
        auto *flow = new FlowLayout(row, 12, 12);
        flow->setRowAlignment(FlowLayout::RowAlignment::SpaceBetween);
        flow->setCrossAlignment(FlowLayout::CrossAlignment::Center);
        flow->addWidget(header);
        flow->addWidget(actionGroup(actions, row));
        column->addWidget(row);
        column->addSpacing(20);
    } else if (header) {
        column->addWidget(header);
        column->addSpacing(12);
    } else if (!actions.isEmpty()) {
        column->addWidget(actionGroup(actions, this));
        column->addSpacing(20);
    }
    if (body)
        column->addWidget(body, 1);
    WorkspaceAppearance::watch(this, [this] { restyle(); });
    restyle();
}

QList<QWidget *> WorkPanel::actions() const
{
    // An action deleted elsewhere has become null in its `QPointer` and is left out, so the list
    // can be shorter than the one passed in.
    QList<QWidget *> list;
    for (const QPointer<QWidget> &action : _actions) {
        if (action)
            list.append(action);
    }
    return list;
}

bool WorkPanel::light() const
{
    return WorkspaceAppearance::isLight(this);
}

QColor WorkPanel::background() const
{
    return QColor::fromRgba(light() ? 0xFFF3F3F3u : 0xFF2A2A2Au);
}

QColor WorkPanel::borderColor() const
{
    return AppPalette::dividerColor(!light());
}

QColor WorkPanel::bodyTextColor() const
{
    return AppPalette::textColor(!light());
}

bool WorkPanel::castsShadow() const
{
    // The installed effect is the only record of the shadow, so this reflects the last
    // `restyle()`.
    return graphicsEffect() != nullptr;
}

void WorkPanel::restyle()
{
    // Passing null deletes the installed effect. In the dark look a new one is made only if none
    // is there, so repeated calls do not rebuild it.
    if (light()) {
        setGraphicsEffect(nullptr);
    } else if (!graphicsEffect()) {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor::fromRgba(0xCC000000u));
        shadow->setOffset(0, 0);
        shadow->setBlurRadius(5);
        setGraphicsEffect(shadow);
    }
    // The body may have been deleted since construction. Both roles are set because labels draw
    // with `WindowText` and text views with `Text`.
    if (_body) {
        QPalette palette = _body->palette();
        palette.setColor(QPalette::WindowText, bodyTextColor());
        palette.setColor(QPalette::Text, bodyTextColor());
        _body->setPalette(palette);
    }
    update();
}

void WorkPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the line inside: at
    // width 200 the box runs from 0.5 to 199.5 and the stroke covers 0 to 200.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 5, 5);
    painter.fillPath(shape, background());
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace quorvine::foundation
