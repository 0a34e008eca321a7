/*
 * Shows a bubble beside an anchor widget, driven by the anchor's events through an event filter.
 * Enter leads to popup(), which moves the bubble into the anchor's current window, restyles,
 * places and shows it. Leaving the anchor or the bubble queues hideUnlessHovered(), which decides
 * by the real cursor position. Since the bubble is a child widget and not a window of its own,
 * place() must keep it inside the host's area.
 */
#include "foundation/components/feedback/list_tooltip.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::foundation {

ListTooltip::ListTooltip(QWidget *anchor)
    : QFrame(anchor ? anchor->window() : nullptr)
    , _anchor(anchor)
    , _heading(new QLabel(this))
    , _list(new QPlainTextEdit(this))
{
    // The style sheet in restyle() selects the bubble by this name, so both must change together.
    setObjectName(QStringLiteral("list-tooltip"));
    setAttribute(Qt::WA_StyledBackground);
    _heading->setTextFormat(Qt::PlainText);
    _heading->setWordWrap(true);
    _list->setObjectName(QStringLiteral("list-tooltip-lines"));
    _list->setReadOnly(true);
    _list->setLineWrapMode(QPlainTextEdit::NoWrap);
    _list->setFrameShape(QFrame::NoFrame);
    _list->hide();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    column->addWidget(_heading);
    column->addWidget(_list);
    // An explicit hide keeps Qt from showing this child along with its parent window.
    hide();
    if (anchor) {
        anchor->installEventFilter(this);
        // It may live in a window above its anchor's: it goes with the anchor.
        connect(anchor, &QObject::destroyed, this, &QObject::deleteLater);
    }
    restyle();
}

ListTooltip::~ListTooltip() = default;

void ListTooltip::setHeading(const QString &heading)
{
    _heading->setText(heading);
}

QString ListTooltip::heading() const
{
    return _heading->text();
}

// A hidden bubble is not measured here, because popup() places it anew before showing it. An empty
// list is hidden and leaves only the heading.
void ListTooltip::setLines(const QStringList &lines)
{
    _lines = lines;
    _list->setPlainText(lines.join(QLatin1Char('\n')));
    _list->setVisible(!lines.isEmpty());
    if (isVisible())
        place();
}

// The fixed limit takes over at a window width of 550: a 400 wide window gives 320, a 1000 wide
// one gives 440.
int ListTooltip::maximumWidthFor(int windowWidth)
{
    return std::min(440, int(windowWidth * 0.8));
}

// A window 500 high allows 150, one 1000 high allows 200; longer lists scroll.
int ListTooltip::maximumListHeightFor(int windowHeight)
{
    return std::min(200, int(windowHeight * 0.3));
}

void ListTooltip::popup()
{
    if (!_anchor)
        return;
    // Made while its anchor's page was not yet in a window, it is placed and
    // sized against the window the anchor shows in now.
    if (parentWidget() != _anchor->window()) {
        // Changing the parent hides a widget in Qt, so the show() below is needed even if the
        // bubble was visible.
        setParent(_anchor->window());
        hide();
    }
    if (!parentWidget())
        return;
    restyle();
    place();
    show();
    raise();
}

void ListTooltip::place()
{
    QWidget *host = parentWidget();
    if (!_anchor || !host)
        return;
    const int width = maximumWidthFor(host->width());
    // The floor of 120 wins in very narrow windows: one 100 wide would otherwise give 80.
    setFixedWidth(std::max(120, width));
    const int lineHeight = _list->fontMetrics().lineSpacing();
    // Five lines of 16 pixels ask for 92, the 12 being room beyond the text itself.
    const int wanted = int(_lines.size()) * lineHeight + 12;
    _list->setFixedHeight(std::min(wanted, maximumListHeightFor(host->height())));
    // The position below depends on the final size, so width and list height are fixed first and
    // the layout is applied here.
    adjustSize();
    QPoint at = _anchor->mapTo(host, QPoint(0, _anchor->height() + 4));
    // With a host 800 wide and a bubble 440 wide, an anchor at 700 puts the bubble at 360. The
    // inner maximum keeps the clamp range valid when the bubble is wider than the host.
    at.setX(std::clamp(at.x(), 0, std::max(0, host->width() - this->width())));
    // Without room below, the bubble goes above the anchor: in a host 600 high, an anchor at 560
    // and 24 high gives 588, so a bubble 100 high moves to 456. It never starts above the host's
    // top edge.
    if (at.y() + height() > host->height())
        at.setY(std::max(0, _anchor->mapTo(host, QPoint(0, 0)).y() - height() - 4));
    move(at);
}

bool ListTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _anchor) {
        switch (event->type()) {
        case QEvent::Enter:
            popup();
            break;
        case QEvent::Leave:
            // The pointer may be on its way into the bubble to scroll it.
            QTimer::singleShot(0, this, [this] { hideUnlessHovered(); });
            break;
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// The check waits one turn of the event loop, as the pointer may be going back to the anchor.
void ListTooltip::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    QTimer::singleShot(0, this, [this] { hideUnlessHovered(); });
}

void ListTooltip::hideUnlessHovered()
{
    const QPoint cursor = QCursor::pos();
    // Cursor and rectangle are compared in each widget's own coordinates; a hidden widget does not
    // count as hovered.
    const bool overBubble = isVisible() && rect().contains(mapFromGlobal(cursor));
    const bool overAnchor = _anchor && _anchor->isVisible() && _anchor->rect().contains(_anchor->mapFromGlobal(cursor));
    if (!overBubble && !overAnchor)
        hide();
}

void ListTooltip::restyle()
{
    const Theme &theme = AppPalette::of(_anchor ? _anchor.data() : this);
    // The bubble contrasts with the theme: light with dark text on a dark theme, dark with white
    // text otherwise.
    const QColor background = theme.isDark() ? QColor(0xe6, 0xe6, 0xe6) : QColor(0x33, 0x33, 0x33);
    const QColor foreground = theme.isDark() ? QColor(0x1f, 0x1f, 0x1f) : QColor(0xff, 0xff, 0xff);
    setStyleSheet(QStringLiteral("#list-tooltip { background: %1; border-radius: 6px; }"
                                 " QLabel, QPlainTextEdit { color: %2; background: transparent; font-size: 12px; }")
                      .arg(background.name(), foreground.name()));
}

} // namespace quorvine::foundation
