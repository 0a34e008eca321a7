/*
 * Offers a button showing the records per page and an animated menu for choosing another size.
 * openMenu() builds the items, opens the popup, places it with geometryFor() and starts the
 * animation; closeMenu() plays it backwards, and animationEnded() settles the state and dismisses
 * the popup. The state decides what presses, keys and choices do, so it is set before each
 * animation starts. A choice is only reported through the callback: the shown size changes when
 * the owner calls setPageSize(). While the menu is up, a filter on the application sees presses
 * and Escape ahead of the popup.
 */
#include "foundation/components/pager/page_size_menu.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/hover_focus.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/components/menus/app_menu_surface.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quorvine::foundation {

namespace {

constexpr int triggerWidth = 128;
constexpr int triggerHeight = 40;
constexpr int edgeMargin = 8;
constexpr int anchorGap = 4;
constexpr int surfacePadding = 4;
constexpr int minimumItemHeight = 32;
constexpr std::chrono::milliseconds animationLength{100};

QString sizeLabel(int size)
{
    return QStringLiteral("%1 条/页").arg(size);
}

AppTextStyle bodyTextStyle(const QWidget *position)
{
    AppTextStyle style = AppPalette::of(position).bodyMedium;
    // The text's own colour is dropped; restyleTrigger() sets the foreground separately.
    style.color.reset();
    return style;
}

} // namespace

PageSizeMenu::PageSizeMenu(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _trigger = AppButton::textButton(sizeLabel(_pageSize));
    _trigger->setObjectName(QStringLiteral("table-page-size"));
    _trigger->setFixedSize(triggerWidth, triggerHeight);
    _trigger->setOnPressed([this] {
        // A menu that is already closing counts as closed here, so activating the button then
        // opens it again.
        if (menuShown() && _state != MenuState::Closing)
            closeMenu();
        else
            openMenu();
    });
    layout->addWidget(_trigger);

    _animation = new QVariantAnimation(this);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
    connect(_animation, &QAbstractAnimation::finished, this, [this] { animationEnded(); });

    buildMenu();
    // A change of appearance restyles the trigger alone; the items take their style afresh at each
    // opening.
    WorkspaceAppearance::watch(this, [this] { restyleTrigger(); });
    sync();
}

PageSizeMenu::~PageSizeMenu()
{
    // Closed while the trigger and the focus chain are whole: a popup left to
    // close itself from its anchor's destruction moves the focus among widgets
    // already half torn down. Its closing is then no longer answered here.
    if (_popup) {
        disconnect(_popup, nullptr, this, nullptr);
        _popup->dismiss();
    }
    qApp->removeEventFilter(this);
}

void PageSizeMenu::buildMenu()
{
    _popup = new AnchoredPopup(_trigger);
    _popup->setObjectName(QStringLiteral("table-page-size-popup"));
    _popup->setOutsideTap(AnchoredPopup::OutsideTap::PassThrough);
    // Escape, a press outside, the anchor going away: the popup is already
    // hidden, so the menu is simply closed.
    connect(_popup, &AnchoredPopup::closed, this, [this] {
        // However the popup closes, everything is brought back to the closed state here. stop()
        // part way does not emit finished, so animationEnded() does not run for the interrupted
        // animation.
        qApp->removeEventFilter(this);
        _animation->stop();
        _state = MenuState::Closed;
        setProgress(0);
        restyleTrigger();
    });

    _reveal = new QWidget;
    _reveal->setObjectName(QStringLiteral("table-page-size-transition"));
    _reveal->setAccessibleName(QStringLiteral("每页条数"));
    _reveal->setGraphicsEffect(new QGraphicsOpacityEffect(_reveal));
    _surface = new AppMenuSurface(_reveal);
    _surface->setObjectName(QStringLiteral("table-page-size-menu"));
    _popup->setContent(_reveal);
}

void PageSizeMenu::setPageSize(int pageSize)
{
    if (_pageSize == pageSize)
        return;
    // The callback is not called, so an owner may answer a choice with setPageSize() without
    // starting a loop. A menu that is already open keeps the rows it was built with.
    _pageSize = pageSize;
    sync();
}

void PageSizeMenu::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    sync();
}

void PageSizeMenu::sync()
{
    _trigger->setText(sizeLabel(_pageSize));
    _trigger->setEnabled(!_busy);
    // The items of the last opening stay listed after the menu closes, so they are updated here
    // too; the list is emptied only when the next opening builds its rows.
    for (AppButton *item : std::as_const(_items))
        item->setEnabled(!_busy);
    restyleTrigger();
}

void PageSizeMenu::restyleTrigger()
{
    const AppMenuStyle menuStyle = AppMenuStyle::of(this);
    const QColor hover = menuStyle.hoverBackground();
    // The button keeps its hover look while the menu is opening or open and loses it as soon as
    // closing starts. The lambda below captures this value, so each change of state needs a new
    // call.
    const bool open = _state == MenuState::Opening || _state == MenuState::Open;
    AppButtonStyle style;
    style.foreground = StateColor(AppPalette::of(this).colors.onSurface);
    style.background = StateColor([open, hover](const InteractionStates &states) -> QColor {
        return !states.disabled && (open || states.hovered) ? hover : QColor(Qt::transparent);
    });
    style.overlay = StateColor(QColor(Qt::transparent));
    style.border = StateColor(QColor(Qt::transparent));
    style.borderWidth = 0;
    style.cornerRadius = 5;
    style.pill = false;
    style.padding = QMargins(12, 0, 12, 0);
    style.textStyle = bodyTextStyle(this);
    style.animationMs = 0;
    _trigger->setButtonStyle(style);
}

QList<int> PageSizeMenu::offeredSizes(int pageSize)
{
    QList<int> sizes(std::begin(standardSizes), std::end(standardSizes));
    // For 25 the result is 10, 20, 25, 30, 50, 100; for 20 it is the five standard sizes, and 0 or
    // a negative size adds nothing.
    if (pageSize >= 1 && !sizes.contains(pageSize))
        sizes.append(pageSize);
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

PageSizeMenu::Geometry PageSizeMenu::geometryFor(const QRect &anchor, QSize overlay, QMargins insets, int widestItem,
                                                 int tallestItem, int itemCount)
{
    Geometry geometry;
    int width = std::max(anchor.width(), widestItem);
    const int itemHeight = std::max(minimumItemHeight, tallestItem);
    const int anchorBottom = anchor.y() + anchor.height();
    // Example: a 128 x 40 anchor at (600, 700) in a 1000 x 800 overlay without insets, with five
    // items at most 100 wide and 30 tall. Rows are 32 high, so 168 is wanted; 48 is free below and
    // 688 above, so the menu opens upwards at (600, 528), 128 x 168, with items of 120 x 32.
    const int roomAbove = std::max(0, anchor.y() - insets.top() - edgeMargin - anchorGap);
    const int roomBelow = std::max(0, overlay.height() - insets.bottom() - edgeMargin - anchorBottom - anchorGap);
    const int wanted = std::max(0, itemCount) * itemHeight + 2 * surfacePadding;
    geometry.upwards = roomBelow < wanted && roomAbove > roomBelow;
    // When neither side has enough room the menu is cut to what there is, while the rows keep
    // their height and scroll.
    const int height = std::min(wanted, geometry.upwards ? roomAbove : roomBelow);
    width = std::min(width, std::max(0, overlay.width() - insets.left() - insets.right() - 2 * edgeMargin));
    const int minLeft = insets.left() + edgeMargin;
    // In a very narrow overlay the right-hand limit could fall below the left one, and std::clamp
    // is undefined for reversed bounds; the inner max prevents that, and the left margin wins.
    const int left = std::clamp(anchor.x(), minLeft, std::max(minLeft, overlay.width() - insets.right() - width - edgeMargin));
    const int top = geometry.upwards ? anchor.y() - anchorGap - height : anchorBottom + anchorGap;
    geometry.rect = QRect(left, top, width, height);
    geometry.itemSize = QSize(std::max(0, width - 2 * surfacePadding), itemHeight);
    return geometry;
}

void PageSizeMenu::openMenu()
{
    if (_busy || !isVisible())
        return;
    const AppMenuStyle menuStyle = AppMenuStyle::of(this);
    const AppTextStyle textStyle = menuStyle.naturalTextStyle(bodyTextStyle(this));
    const QList<int> sizes = offeredSizes(_pageSize);

    // The largest label decides the size of all items, so they are measured before any is built.
    int widest = 0;
    int tallest = 0;
    for (const int size : sizes) {
        const QSize measured = menuStyle.measureItem(this, sizeLabel(size), textStyle);
        widest = std::max(widest, measured.width());
        tallest = std::max(tallest, measured.height());
    }

    // The items are rebuilt for each opening: the offered sizes follow the
    // current size.
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(surfacePadding, surfacePadding, surfacePadding, surfacePadding);
    layout->setSpacing(0);
    _items.clear();
    AppButton *current = nullptr;
    for (const int size : sizes) {
        auto *item = AppButton::textButton(sizeLabel(size));
        item->setObjectName(QStringLiteral("table-page-size-option-%1").arg(size));
        AppButtonStyle style = menuStyle.itemStyle(size == _pageSize, textStyle);
        item->setButtonStyle(style);
        item->setOnPressed([this, size] { choose(size); });
        item->setEnabled(!_busy);
        item->installEventFilter(this);
        HoverFocus::install(item);
        layout->addWidget(item);
        _items.append(item);
        if (size == _pageSize)
            current = item;
    }
    // The scroll area stretches the column to its viewport; the stretch takes any spare height so
    // the rows stay together at the top.
    layout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The area itself takes no focus, which leaves it to the items, where the arrow keys are
    // handled.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(column);
    // Must follow setWidget(), which turns the widget's background filling on.
    column->setAutoFillBackground(false);
    _surface->setChild(scroll);

    _popup->open();
    // Qt calls the filter installed last first, so this has to come after the popup has opened.
    qApp->installEventFilter(this);
    QWidget *host = _popup->parentWidget();
    if (!host)
        return;
    // Anchor and menu are both expressed in the coordinates of the popup's parent, read only once
    // the popup is open.
    const QRect anchor(_trigger->mapTo(host, QPoint(0, 0)), _trigger->size());
    _geometry = geometryFor(anchor, host->size(), QMargins(), widest, tallest, static_cast<int>(sizes.size()));
    for (AppButton *item : std::as_const(_items))
        item->setFixedSize(_geometry.itemSize);
    _popup->setGeometry(_geometry.rect);
    _surface->setGeometry(QRect(QPoint(0, 0), _geometry.rect.size()));

    // Set before runAnimation(): with a duration of 0 that call ends the animation at once, and
    // animationEnded() turns only Opening into Open. _geometry has to be ready as well, since
    // setProgress() cuts the mask from it.
    _state = MenuState::Opening;
    restyleTrigger();
    // The arrow keys start from the current size. A size below 1 has no row, and then the focus is
    // left alone.
    if (current)
        current->setFocus(Qt::PopupFocusReason);
    runAnimation(true);
}

void PageSizeMenu::closeMenu()
{
    if (_state == MenuState::Closed || _state == MenuState::Closing)
        return;
    _state = MenuState::Closing;
    restyleTrigger();
    runAnimation(false);
}

void PageSizeMenu::choose(int size)
{
    // A click during the closing animation (or after it) changes nothing.
    if (_state != MenuState::Opening && _state != MenuState::Open)
        return;
    // The pointer was last over the menu, so the button's hover flag is cleared before closeMenu()
    // restyles it.
    _trigger->setAttribute(Qt::WA_UnderMouse, false);
    closeMenu();
    // The menu is already closing, or closed when animations are off, by the time the callback
    // runs. Choosing the current size just closes it.
    if (size != _pageSize && _onChanged)
        _onChanged(size);
}

void PageSizeMenu::runAnimation(bool forward)
{
    const std::chrono::milliseconds duration = UiMetrics::animation(animationLength);
    _animation->stop();
    // With no duration there is no finished signal to wait for, so the end value and the change of
    // state are applied directly.
    if (duration.count() <= 0) {
        setProgress(forward ? 1.0 : 0.0);
        animationEnded();
        return;
    }
    const qreal from = _progress;
    _animation->setEasingCurve(forward ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    _animation->setStartValue(from);
    _animation->setEndValue(forward ? 1.0 : 0.0);
    // A reversed animation starts from the point reached and takes only its share of the time:
    // closing at progress 0.25 of 100 ms lasts 25 ms, opening again from there 75 ms. The lower
    // bound of 1 keeps a run without distance from having a zero duration.
    const qreal share = forward ? 1.0 - from : from;
    _animation->setDuration(std::max(1, int(duration.count() * share)));
    _animation->start();
}

void PageSizeMenu::animationEnded()
{
    if (_state == MenuState::Opening) {
        _state = MenuState::Open;
    } else if (_state == MenuState::Closing) {
        // The state is closed before dismiss(), so whatever the popup's closing sets off already
        // finds the menu closed.
        _state = MenuState::Closed;
        if (_popup->isOpen())
            _popup->dismiss();
        restyleTrigger();
    }
}

void PageSizeMenu::setProgress(qreal progress)
{
    _progress = std::clamp(progress, 0.0, 1.0);
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(_reveal->graphicsEffect()))
        fade->setOpacity(_progress);
    const QSize full = _geometry.rect.size();
    // For a menu 168 high at progress 0.25, 42 rows of pixels show: the top 42 when it opens
    // downwards, those from y = 126 when it opens upwards.
    const int shown = qRound(full.height() * _progress);
    // The reveal grows from the edge next to the button.
    const QRect visible = _geometry.upwards ? QRect(0, full.height() - shown, full.width(), shown)
                                            : QRect(0, 0, full.width(), shown);
    // Qt treats an empty mask as no mask, which would show the whole menu at progress 0. A single
    // pixel outside the widget is used instead and hides everything.
    if (_progress >= 1.0)
        _reveal->clearMask();
    else
        _reveal->setMask(visible.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(visible));
}

bool PageSizeMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // Seen before the popup's own outside-press handling (this filter is
        // installed later): a press on the trigger closes the open menu and
        // goes no further, so it cannot open the menu again.
        QWidget *target = qobject_cast<QWidget *>(watched);
        // Qt delivers a press to the native window before the widget. To catch it at that stage,
        // the widget under the pointer is looked up from the window's position.
        if (auto *window = qobject_cast<QWindow *>(watched)) {
            target = nullptr;
            const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *topLevel : windows) {
                if (topLevel->windowHandle() == window) {
                    QWidget *child = topLevel->childAt(position);
                    target = child ? child : topLevel;
                    break;
                }
            }
        }
        // The press may land on a child of the button, so its descendants count too. While the
        // menu is closing the press is still swallowed, though closeMenu() then does nothing.
        if (target && menuShown() && (target == _trigger || _trigger->isAncestorOf(target))) {
            closeMenu();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *target = qobject_cast<QWidget *>(watched);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && target && _popup
        && _popup->isAncestorOf(target)) {
        // Seen before the popup's own Escape, which would close it at once:
        // the menu runs its closing animation instead.
        if (_state == MenuState::Opening || _state == MenuState::Open)
            closeMenu();
        // Escape is consumed during the closing animation too, so a second press cannot reach the
        // popup and cut the animation short.
        return true;
    }
    const qsizetype index = _items.indexOf(qobject_cast<AppButton *>(watched));
    if (index < 0 || (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up))
        return QWidget::eventFilter(watched, event);
    const qsizetype step = key->key() == Qt::Key_Down ? 1 : -1;
    // Disabled items are skipped and the ends do not wrap: Down on the last item leaves the focus
    // there, but the key is still consumed, so the scroll area does not act on it.
    for (qsizetype next = index + step; next >= 0 && next < _items.size(); next += step) {
        if (_items.at(next)->isEnabled()) {
            _items.at(next)->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

} // namespace quorvine::foundation
