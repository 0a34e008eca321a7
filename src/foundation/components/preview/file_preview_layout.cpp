/*
 * Computes the viewer's rectangles from the sizes of its parts, with no widgets involved. The
 * content is first limited to the box left by the insets, actions and pager, then centred together
 * with the band beneath it. The arrows and the band are placed from the resulting content
 * rectangle.
 */
#include "foundation/components/preview/file_preview_layout.h"

#include <algorithm>

namespace quorvine::foundation {

QSizeF PreviewLayout::contentMaximum(const Input &input)
{
    const QSizeF pager = input.pager.value_or(QSizeF(0, 0));
    const qreal inset = input.pager ? arrowInset : plainInset;
    return QSizeF(std::max<qreal>(0, input.area.width() - 2 * inset),
                  std::max<qreal>(0, input.area.height() - 40 - input.actions.height() - pager.height()));
}

PreviewLayout PreviewLayout::compute(const Input &input)
{
    const qreal W = input.area.width();
    const qreal H = input.area.height();
    const qreal aw = input.actions.width();
    const qreal ah = input.actions.height();
    const bool hasPager = input.pager.has_value();
    const qreal pw = hasPager ? input.pager->width() : 0;
    const qreal ph = hasPager ? input.pager->height() : 0;

    // The callback's answer is still clipped to the box and raised to zero, so an oversized or
    // negative size cannot upset the positions below.
    const QSizeF maximum = contentMaximum(input);
    QSizeF content = input.content ? input.content(maximum) : maximum;
    content = content.boundedTo(maximum).expandedTo(QSizeF(0, 0));
    const qreal cw = content.width();
    const qreal ch = content.height();

    PreviewLayout layout;
    // The pager is centred and the actions sit at the right, so the actions' width counts on both
    // sides. With a pager of 100 and actions of 150, content narrower than 416 is stacked.
    layout.stacked = hasPager && cw < pw + 2 * (aw + 8);
    const qreal band = layout.stacked ? ph + 4 + ah : std::max(ah, ph);
    const qreal x = (W - cw) / 2;
    const qreal y = (H - ch - 8 - band) / 2;
    layout.content = QRectF(x, y, cw, ch);

    if (hasPager) {
        const qreal gap = std::clamp<qreal>(0.08 * x, 6, 24);
        // The arrow takes the side margin less a gap on both sides, up to a fifth of the height
        // and 160. A margin of 78 gives a gap of 6.24 and, in an area 600 high, a side of 65.52.
        const qreal side = std::clamp<qreal>(std::min(x - 2 * gap, 0.2 * H), 0, 160);
        const qreal arrowTop = y + (ch - side) / 2;
        layout.previous = QRectF(x - gap - side, arrowTop, side, side);
        layout.next = QRectF(x + cw + gap, arrowTop, side, side);
        const qreal pagerTop = y + ch + 8 + (layout.stacked ? 0 : (band - ph) / 2);
        layout.pager = QRectF((W - pw) / 2, pagerTop, pw, ph);
    }

    // The actions end at the content's right edge; content narrower than they are centres them in
    // the area instead.
    const qreal actionsLeft = std::max((W - aw) / 2, x + cw - aw);
    const qreal actionsTop = y + ch + 8 + (layout.stacked ? ph + 4 : (band - ah) / 2);
    layout.actions = QRectF(actionsLeft, actionsTop, aw, ah);
    return layout;
}

} // namespace quorvine::foundation
