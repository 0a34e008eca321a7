/*
 * Lets a user double-click a control to see it outlined and get its source location on the
 * clipboard. A barrier, an outline box and a status bubble lie over the content as its siblings;
 * while active, the barrier takes the mouse and hands double clicks to pick(), which resolves the
 * location, follows the target and reports in the bubble. The target's ancestors and the
 * pass-through control's ancestors are two chains watched by one event filter, so releasing one
 * chain must spare widgets the other still needs. Their events keep the outline and the hole in
 * the barrier's mask in place.
 */
#include "foundation/components/menus/source_element_picker.h"

#include "foundation/platform/clipboard_text.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::foundation {

namespace {

constexpr int bubbleInset = 16;

//! The status line: white text on a dark rounded panel.
class StatusBubble : public QLabel
{
public:
    explicit StatusBubble(QWidget *parent)
        : QLabel(parent)
    {
        // Keeps a location or message that contains "<" from being read as markup.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setContentsMargins(12, 8, 12, 8);
        QFont font = this->font();
        font.setPixelSize(13);
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        setPalette(palette);
        // A double click on the bubble falls through to the barrier, so a control lying under the
        // text can still be picked.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner scope ends this painter before QLabel opens its own: a widget can have
            // only one active painter at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 8, 8);
            painter.fillPath(shape, QColor::fromRgba(0xFF222222));
        }
        QLabel::paintEvent(event);
    }
};

//! The outline of the picked control.
class HighlightBox : public QWidget
{
public:
    explicit HighlightBox(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(0x3360C9FF));
        painter.setPen(QPen(QColor::fromRgba(0xFF007DBB), 2));
        painter.setBrush(Qt::NoBrush);
        // A 2 px pen is centred on its path, so the path is inset by 1. In a 40 x 20 box it runs
        // round 38 x 18 and the stroke covers the outermost 2 pixels instead of being half
        // clipped.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

//! Covers the content and swallows its mouse input; its mask leaves out the
//! pass-through control.
class SourcePickerBarrier : public QWidget
{
public:
    explicit SourcePickerBarrier(SourceElementPicker *picker)
        : QWidget(picker)
        , _picker(picker)
    {
        setCursor(Qt::CrossCursor);
        setMouseTracking(true);
    }

protected:
    // Accepting matters even where nothing else is done: Qt passes an ignored mouse event on to
    // the parent widget.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        event->accept();
        _picker->pick(event->globalPosition().toPoint());
    }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
    void contextMenuEvent(QContextMenuEvent *event) override { event->accept(); }

private:
    SourceElementPicker *_picker;
};

SourceElementPicker::SourceElementPicker(QWidget *parent)
    : QWidget(parent)
    , _barrier(new SourcePickerBarrier(this))
    , _highlightBox(new HighlightBox(this))
    , _status(new StatusBubble(this))
{
    _barrier->setObjectName(QStringLiteral("source-picker-barrier"));
    _highlightBox->setObjectName(QStringLiteral("source-picker-highlight"));
    _status->setObjectName(QStringLiteral("source-picker-status"));
    _status->setText(promptText());
    _barrier->hide();
    _highlightBox->hide();
    _status->hide();
}

SourceElementPicker::~SourceElementPicker()
{
    // The content goes first, with nothing of it watched any more.
    unfollow();
    // unfollow() leaves the filter on widgets shared with the pass-through chain. With the target
    // chain now empty, this second step takes it off those as well.
    _passThrough.clear();
    watchPassThrough();
    // Deleted here rather than by the QWidget base, which would do so after the members used by
    // eventFilter() were gone.
    delete _content.data();
}

void SourceElementPicker::setContent(QWidget *content)
{
    if (content == _content)
        return;
    unfollow();
    if (_content)
        _content->deleteLater();
    _content = content;
    if (_content) {
        // setParent() hides a widget, hence the show(); lower() then puts the content beneath the
        // three overlays, which were created earlier.
        _content->setParent(this);
        _content->setGeometry(rect());
        _content->show();
        _content->lower();
    }
    _highlight.reset();
    _highlightBox->hide();
    if (_active)
        setStatus(promptText());
    // The pass-through control may have been set before the content that holds it, so its chain is
    // walked again under the new parent.
    watchPassThrough();
    updateGeometry();
}

void SourceElementPicker::setActive(bool active)
{
    if (active == _active)
        return;
    // The flag changes first because updateMask() does nothing while it is false. Further down,
    // the barrier gets its size before its mask, which is cut from its rect.
    _active = active;
    reset();
    _barrier->setVisible(_active);
    _status->setVisible(_active);
    if (_active) {
        layoutOverlays();
        updateMask();
        _barrier->raise();
        _highlightBox->raise();
        _status->raise();
    }
}

void SourceElementPicker::setResolveSource(Resolver resolver)
{
    _resolve = std::move(resolver);
}

void SourceElementPicker::setPassThrough(QWidget *control)
{
    _passThrough = control;
    watchPassThrough();
}

QString SourceElementPicker::statusText() const
{
    return _status->text();
}

QSize SourceElementPicker::sizeHint() const
{
    // Without content the size is invalid, which tells a layout that there is no preference.
    return _content ? _content->sizeHint() : QSize();
}

QSize SourceElementPicker::minimumSizeHint() const
{
    return _content ? _content->minimumSizeHint() : QSize();
}

void SourceElementPicker::resizeEvent(QResizeEvent *)
{
    if (_content)
        _content->setGeometry(rect());
    layoutOverlays();
    updateMask();
    refreshHighlight();
}

bool SourceElementPicker::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool geometry = type == QEvent::Move || type == QEvent::Resize;
    const bool visibility = type == QEvent::Show || type == QEvent::Hide;
    const bool parent = type == QEvent::ParentChange;
    // The filter only listens: it returns false on every path, so the watched widgets still handle
    // their events.
    if (!geometry && !visibility && !parent)
        return false;
    const auto inChain = [watched](const QList<QPointer<QWidget>> &chain) {
        for (const QPointer<QWidget> &widget : chain) {
            if (widget == watched)
                return true;
        }
        return false;
    };
    if (inChain(_passChain)) {
        if (parent)
            watchPassThrough();
        else
            updateMask();
    }
    // isVisibleTo(this) disregards ancestors outside the picker. Hiding the whole window therefore
    // keeps the pick, while hiding the target or a parent of it inside the content drops it.
    if (_target && inChain(_targetChain)) {
        if (parent)
            follow(_target);
        else if (type == QEvent::Hide && !_target->isVisibleTo(this))
            lose();
        else
            refreshHighlight();
    }
    return false;
}

void SourceElementPicker::pick(QPoint globalPosition)
{
    if (!_active || !_content)
        return;
    const QPoint local = _content->mapFromGlobal(globalPosition);
    QWidget *target = nullptr;
    if (_content->rect().contains(local)) {
        // The search covers the content's own children, so the barrier and the outline are never
        // hit. Over bare content it finds nothing and the content itself becomes the target.
        target = _content->childAt(local);
        if (!target)
            target = _content;
    }
    ++_generation;
    const std::optional<QString> location = target ? sourceAt(target) : std::nullopt;
    if (target)
        follow(target);
    else
        unfollow();
    refreshHighlight();
    // A location is shown first as it is, then with the outcome of the copy in front:
    // "src/a.cpp:12" turns into "已复制 src/a.cpp:12". Listeners to statusChanged can see both texts.
    setStatus(location.value_or(noSourceText()));
    if (!location)
        return;
    const bool copied = copyToClipboard(*location);
    setStatus((copied ? QStringLiteral("已复制 ") : QStringLiteral("复制失败 ")) + *location);
}

std::optional<QString> SourceElementPicker::sourceAt(QWidget *target) const
{
    if (!_resolve)
        return std::nullopt;
    for (QWidget *widget = target; widget; widget = widget->parentWidget()) {
        if (std::optional<QString> location = _resolve(widget))
            return location;
        // The content root is still asked before the walk stops; the picker and the widgets above
        // it are not.
        if (widget == _content)
            break;
    }
    return std::nullopt;
}

void SourceElementPicker::setStatus(const QString &text)
{
    // An unchanged text emits nothing. A new one can change the bubble's size, so the layout runs
    // before listeners hear of it.
    if (_status->text() == text)
        return;
    _status->setText(text);
    layoutOverlays();
    emit statusChanged();
}

void SourceElementPicker::reset()
{
    ++_generation;
    unfollow();
    _highlight.reset();
    _highlightBox->hide();
    setStatus(promptText());
}

void SourceElementPicker::follow(QWidget *target)
{
    // The argument is a plain pointer, so it survives _target being cleared here when
    // eventFilter() calls follow(_target).
    unfollow();
    _target = target;
    for (QWidget *widget = target; widget && widget != this; widget = widget->parentWidget()) {
        // Moving an ancestor shifts the target within the picker without a Move event at the
        // target itself, so the widgets in between are watched too.
        widget->installEventFilter(this);
        _targetChain.append(widget);
    }
    _targetDestroyed = connect(target, &QObject::destroyed, this, [this] { lose(); });
}

void SourceElementPicker::unfollow()
{
    QObject::disconnect(_targetDestroyed);
    for (const QPointer<QWidget> &widget : std::as_const(_targetChain)) {
        // The pass-through chain may share ancestors with the target's.
        bool shared = false;
        for (const QPointer<QWidget> &pass : std::as_const(_passChain))
            shared = shared || pass == widget;
        // Qt keeps a filter object once per widget however often it is installed, so one removal
        // would end the watching for both chains.
        if (widget && !shared)
            widget->removeEventFilter(this);
    }
    _targetChain.clear();
    _target.clear();
}

void SourceElementPicker::refreshHighlight()
{
    if (!_active || !_target) {
        _highlightBox->hide();
        return;
    }
    const QRect box(_target->mapTo(this, QPoint(0, 0)), _target->size());
    if (_highlight != box) {
        _highlight = box;
        _highlightBox->setGeometry(box);
    }
    _highlightBox->show();
    _highlightBox->raise();
    _status->raise();
}

void SourceElementPicker::lose()
{
    ++_generation;
    unfollow();
    _highlight.reset();
    _highlightBox->hide();
    if (_active)
        setStatus(promptText());
}

void SourceElementPicker::watchPassThrough()
{
    for (const QPointer<QWidget> &widget : std::as_const(_passChain)) {
        bool shared = false;
        for (const QPointer<QWidget> &other : std::as_const(_targetChain))
            shared = shared || other == widget;
        if (widget && !shared)
            widget->removeEventFilter(this);
    }
    _passChain.clear();
    // A control outside the picker is followed up to its window, so moving it into the picker
    // later arrives as a ParentChange and rebuilds the chain.
    for (QWidget *widget = _passThrough; widget && widget != this; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        _passChain.append(widget);
    }
    updateMask();
}

void SourceElementPicker::updateMask()
{
    if (!_active)
        return;
    // Mouse events outside a widget's mask go to what lies beneath. With a 400 x 300 barrier and a
    // 40 x 30 control at (350, 10), just that rectangle is left open; a hidden control leaves no
    // hole.
    QRegion region(_barrier->rect());
    if (_passThrough && isAncestorOf(_passThrough) && _passThrough->isVisibleTo(this))
        // The barrier covers this widget from its origin, so its coordinates are ours.
        region -= QRegion(QRect(_passThrough->mapTo(this, QPoint(0, 0)), _passThrough->size()));
    _barrier->setMask(region);
}

void SourceElementPicker::layoutOverlays()
{
    _barrier->setGeometry(rect());
    // In a 300 x 200 picker a bubble of 180 x 32 lands at (60, 152), 16 above the bottom edge. A
    // long text is limited to 268 wide and wraps; below 32 wide the limit stops at 0 instead of
    // going negative.
    const int available = qMax(0, width() - 2 * bubbleInset);
    const int bubbleWidth = qMin(available, _status->sizeHint().width());
    const int bubbleHeight = _status->heightForWidth(bubbleWidth) > 0 ? _status->heightForWidth(bubbleWidth)
                                                                      : _status->sizeHint().height();
    _status->setGeometry((width() - bubbleWidth) / 2, height() - bubbleInset - bubbleHeight, bubbleWidth,
                         bubbleHeight);
}

} // namespace quorvine::foundation
