/*
 * Keeps a fade band laid over one edge of a row list in step with how far that list is scrolled.
 * setList() binds the list through two scroll bar connections and an event filter, which all lead
 * to sync(); that places, raises and shows or hides the band. Painting looks up the workspace
 * appearance anew, so an appearance change needs just a repaint.
 */
#include "finance/ui/flows/flow_scroll_fade.h"

#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/ui/workspace_appearance.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

namespace quorvine::finance {

FlowScrollFade::FlowScrollFade(foundation::FixedRowList *list, bool top, const QString &key)
    : QWidget(list)
    , _top(top)
{
    setObjectName(key);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    foundation::WorkspaceAppearance::watch(this, [this] { update(); });
    setList(list);
}

void FlowScrollFade::setList(foundation::FixedRowList *list)
{
    // The old list is let go first; otherwise its scroll bar would still drive a band that now
    // lies over another list.
    if (_list)
        _list->removeEventFilter(this);
    disconnect(_value);
    disconnect(_range);
    _list = list;
    if (!list)
        return;
    // setParent() hides the widget, so the sync() at the end is also what shows it again.
    if (parentWidget() != list)
        setParent(list);
    list->installEventFilter(this);
    _value = connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { sync(); });
    _range = connect(list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { sync(); });
    sync();
}

bool FlowScrollFade::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _list && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        sync();
    return QWidget::eventFilter(watched, event);
}

void FlowScrollFade::sync()
{
    if (!_list)
        return;
    const int width = _list->width();
    setGeometry(0, _top ? 0 : _list->height() - bandHeight, width, bandHeight);
    raise();
    const int offset = _list->offset();
    // At the bottom edge, an offset of 30 out of 100 leaves 70 px hidden and the band shows; at
    // 100 nothing is hidden.
    const double hidden = _top ? double(offset) : double(std::max(0, _list->maxOffset() - offset));
    setVisible(hidden > 0.5);
}

void FlowScrollFade::paintEvent(QPaintEvent *)
{
    const QColor base = foundation::WorkspaceAppearance::isLight(this) ? QColor(Qt::white) : QColor(0x2E, 0x2E, 0x2E);
    QColor clear = base;
    clear.setAlpha(0);
    QLinearGradient gradient(0, _top ? 0 : height(), 0, _top ? height() : 0);
    gradient.setColorAt(0, base);
    gradient.setColorAt(1, clear);
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}

} // namespace quorvine::finance
