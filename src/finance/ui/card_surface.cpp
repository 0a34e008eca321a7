/*
 * Paints a rounded card behind one child widget and repaints when the workspace appearance
 * changes.
 */
#include "finance/ui/card_surface.h"

#include "foundation/ui/workspace_appearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvine::finance {

using foundation::WorkspaceAppearance;

CardSurface::CardSurface(QMargins contentInsets, QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentInsets);
    layout->setSpacing(0);
    WorkspaceAppearance::watch(this, [this] { update(); });
    setChild(child);
}

void CardSurface::setChild(QWidget *child)
{
    // Passing the current child again must stop here, or the next step would delete the very
    // widget that is to be kept.
    if (_child == child)
        return;
    delete _child;
    _child = child;
    if (_child)
        layout()->addWidget(_child);
}

QColor CardSurface::fill(const QWidget *context)
{
    return WorkspaceAppearance::isLight(context) ? QColor(Qt::white) : QColor(0x2E, 0x2E, 0x2E);
}

void CardSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    // The colour is looked up at paint time, so the update() from the appearance watch is enough
    // to change it.
    painter.fillPath(shape, fill(this));
}

} // namespace quorvine::finance
