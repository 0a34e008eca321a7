/*
 * Draws a trigger button with the current label and opens a popup of rows from which one item is
 * chosen. Setters store their value and then restyle the trigger (`requestSync`), rebuild an open
 * menu in place (`refreshOpenMenu`) or close it on the next event-loop turn (`closeSoon`).
 * `openMenu` has `buildMenu` fill the popup from `menuGeometry`, and clicks and keys on the rows
 * end in `choose`, which closes the menu before it calls the handler. `_rows` and `_shownItems`
 * run in parallel and describe what the popup shows, which can differ from `_items` for a moment.
 * Choosing does not change the stored value or label; the owner sets both.
 */
#include "foundation/components/menus/menu_selector_base.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/components/menus/menu_row.h"
#include "foundation/components/menus/page_menu_chevron.h"
#include "foundation/logging.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/svg_picture.h"
#include "foundation/ui/theme_manager.h"
#include "foundation/ui/theme_scope.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace quorvine::foundation {

namespace {

QColor fittedTextColor()
{
    return QColor::fromRgba(0xFF333333u);
}

// The chevron icon of the fitted look: a 7 x 5 rounded triangle, parsed
// once for every selector of the process.
const SvgPicture &fittedChevronPicture()
{
    static SvgPicture shared;
    // Any call that finds the picture null builds it again; otherwise the shared one is returned
    // as it is.
    if (shared.isNull())
        shared = SvgPicture(
            QByteArrayLiteral(
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"7\" height=\"5\" viewBox=\"0 0 7 5\">"
                "<path fill=\"#666666\" d=\"M3.85088 4.51196C3.65072 4.76216 3.27018 4.76216 3.07001 4.51196L0.110327 "
                "0.812348C-0.151578 0.484966 0.0815085 0 0.500762 0H6.42014C6.83939 0 7.07248 0.484966 6.81057 "
                "0.812348L3.85088 4.51196Z\"/></svg>"),
            QCoreApplication::instance());
    return shared;
}

// Turning rotates about the box's far corner, so the picture still lands inside the box: with a 7
// x 5 box the point (0, 0) is drawn at (7, 5) and (7, 5) at (0, 0). Save and restore keep the
// caller's painter transform as it was.
void paintFittedChevron(QPainter &painter, const QRectF &box, bool turned)
{
    painter.save();
    painter.translate(box.topLeft());
    if (turned) {
        painter.translate(box.width(), box.height());
        painter.rotate(180);
    }
    fittedChevronPicture().render(painter, QRectF(QPointF(0, 0), box.size()));
    painter.restore();
}

// The fitted chevron of the header row, turned upward.
class FittedChevron final : public QWidget
{
public:
    explicit FittedChevron(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("menu-selector-fitted-chevron"));
        setFixedSize(7, 5);
        // A press on the icon has to reach the header beneath it, which closes the menu.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFittedChevron(painter, rect(), true);
    }
};

// One row of the menu, painted from its button style; the hovered row takes
// the keyboard.
class SelectorRow final : public MenuRow
{
public:
    SelectorRow(const QString &label, AppButtonStyle style, QWidget *parent)
        : MenuRow(label, std::move(style), parent)
    {
        setObjectName(QStringLiteral("menu-selector-item"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor fill = background();
        if (fill.alpha() > 0)
            painter.fillRect(rect(), fill);
        const QMargins padding = rowStyle().padding.value_or(QMargins());
        const QRect box = rect().marginsRemoved(padding);
        painter.setFont(textFont());
        painter.setPen(foreground());
        const Qt::Alignment alignment = rowStyle().alignment.value_or(Qt::AlignLeft | Qt::AlignVCenter);
        // The text is elided to the width left after the padding, the same box it is drawn in, so
        // a long label ends in an ellipsis and is not cut off.
        painter.drawText(box, int(alignment) | Qt::TextSingleLine,
                         QFontMetrics(textFont()).elidedText(text(), Qt::ElideRight, box.width()));
    }
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::HoverEnter:
            // Focus follows the pointer, so the next arrow key starts from the hovered row: the
            // selector's event filter takes its position from the row that received the key. A
            // disabled row does not take the focus.
            if (isEnabled())
                setFocus(Qt::MouseFocusReason);
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The colours depend on `states().focused`, so gaining or losing the focus needs a
            // repaint, just as hovering does in the base class.
            update();
            break;
        default:
            break;
        }
        return MenuRow::event(event);
    }
};

// The header of the panel look: the current choice over the rows. A press
// anywhere on it closes the menu.
class SelectorHeader final : public QWidget
{
public:
    SelectorHeader(std::function<void()> close, QWidget *parent)
        : QWidget(parent)
        , _close(std::move(close))
    {
        setObjectName(QStringLiteral("menu-selector-header"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting the press, and the release below, keeps Qt from passing them on to the parent
        // widgets.
        event->accept();
        if (_close)
            _close();
    }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }

private:
    std::function<void()> _close;
};

// The menu panel: its fill and its outline, drawn inside.
class SelectorFrame final : public QWidget
{
public:
    SelectorFrame(QColor background, QColor border, qreal borderWidth, qreal radius)
        : _background(std::move(background))
        , _border(std::move(border))
        , _borderWidth(borderWidth)
        , _radius(radius)
    {
        setObjectName(QStringLiteral("menu-selector-menu"));
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A stroke is centred on its path, so the path moves in by half the pen width to keep the
        // outline inside the widget. A border of 1 gives an inset of 0.5; without it the outer
        // half would be clipped.
        const qreal inset = _borderWidth / 2;
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        QPainterPath path;
        path.addRoundedRect(box, _radius, _radius);
        painter.fillPath(path, _background);
        if (_borderWidth > 0 && _border.alpha() > 0) {
            painter.setPen(QPen(_border, _borderWidth));
            painter.drawPath(path);
        }
    }

private:
    QColor _background;
    QColor _border;
    qreal _borderWidth;
    qreal _radius;
};

// Makes a label that shows markup characters literally and lets presses through to the header. The
// ignored horizontal policy keeps a long text from asking the layout for more width than the row
// has.
QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

void setLabelLook(QLabel *label, const AppTextStyle &style, const QColor &color)
{
    label->setFont(style.font(label->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Finds the size that holds the widest label at both weight 400 and weight 700, so the result fits
// whichever of the two a label is drawn with. Fractions round up: a widest advance of 40.2 gives
// 41. An empty list gives width 0 but still the height of one line.
QSize measureLabels(const QStringList &labels, const AppTextStyle &style, const QFont &base)
{
    qreal width = 0;
    qreal height = 0;
    for (const int weight : {400, 700}) {
        AppTextStyle weighted = style;
        weighted.weight = weight;
        const QFontMetricsF metrics(weighted.font(base));
        // A style with a line height lays its lines out that high.
        const qreal line = style.height && style.size ? *style.height * *style.size : metrics.height();
        height = std::max(height, line);
        for (const QString &label : labels)
            width = std::max(width, metrics.horizontalAdvance(label));
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

} // namespace

MenuSelectorBase::MenuSelectorBase(QWidget *parent)
    : AppButton(QString(), QStringLiteral("default"), parent)
{
    // The selector is its own trigger: one widget that paints its label and
    // chevron over the button, so a table of selectors stays cheap.
    setObjectName(QStringLiteral("menu-selector"));
    // Layouts must not stretch the trigger: `syncTrigger()` gives it its exact size with
    // `setFixedSize()`.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // No appearance watcher of its own (the button has one): a change of the
    // workspace brightness is caught when the selector next paints.
    requestSync();
}

MenuSelectorBase::~MenuSelectorBase()
{
    // The popup lives in the navigator's overlay, outside this selector.
    if (_popup) {
        // Disconnecting comes first, so nothing the popup emits while it is being deleted can
        // reach the handler from `openMenu()`, which would move the focus and emit signals on a
        // selector under destruction.
        disconnect(_popup, nullptr, this, nullptr);
        delete _popup;
    }
}

void MenuSelectorBase::setLabel(const QString &label)
{
    if (label == _label)
        return;
    _label = label;
    requestSync();
    refreshOpenMenu();
}

void MenuSelectorBase::setSelectorWidth(int width)
{
    if (width == _width)
        return;
    _width = std::max(0, width);
    requestSync();
    refreshOpenMenu();
}

// Items are compared pairwise by label and value, so a mere change of order counts as a change. An
// equal list rebuilds the open menu in place, while a different one closes it on the next turn;
// until then the rows show the old items although `_items` already holds the new ones. The sync is
// needed because the new count can change `canOpen()`.
void MenuSelectorBase::setItemViews(QList<MenuSelectorItem> items)
{
    bool same = items.size() == _items.size();
    for (qsizetype i = 0; same && i < items.size(); ++i)
        same = items.at(i).label == _items.at(i).label && equalValues(items.at(i).value, _items.at(i).value);
    _items = std::move(items);
    if (!same)
        closeSoon();
    requestSync();
    if (same)
        refreshOpenMenu();
}

void MenuSelectorBase::setValueView(std::optional<QVariant> value)
{
    // The order of the tests matters: once both sides are known to agree on having a value,
    // `!value` means neither has one, and only otherwise are the two dereferenced. No sync
    // follows, because the trigger paints `_label` and not the value.
    const bool same = value.has_value() == _value.has_value() && (!value || equalValues(*value, *_value));
    _value = std::move(value);
    if (!same)
        closeSoon();
}

void MenuSelectorBase::setOnChangedView(std::function<void(const QVariant &)> onChanged)
{
    // Functions cannot be compared, so each call syncs. An empty handler makes `canOpen()` false,
    // which takes the press action off the trigger and closes an open menu.
    _onChanged = std::move(onChanged);
    requestSync();
    if (!canOpen())
        closeSoon();
}

void MenuSelectorBase::setMaxVisibleRows(std::optional<int> rows)
{
    if (rows == _maxVisibleRows)
        return;
    _maxVisibleRows = rows;
    closeSoon();
}

void MenuSelectorBase::setSelectedFirst(bool on)
{
    if (on == _selectedFirst)
        return;
    _selectedFirst = on;
    closeSoon();
}

void MenuSelectorBase::setFilled(bool on)
{
    if (on == _filled)
        return;
    _filled = on;
    requestSync();
}

void MenuSelectorBase::setCompact(bool on)
{
    if (on == _compact)
        return;
    _compact = on;
    requestSync();
    refreshOpenMenu();
}

void MenuSelectorBase::setFitted(bool on)
{
    if (on == _fitted)
        return;
    _fitted = on;
    requestSync();
    refreshOpenMenu();
}

void MenuSelectorBase::setPanel(std::optional<PageMenuPanel> panel)
{
    if (panel == _panel)
        return;
    _panel = std::move(panel);
    // The panel shapes only the popup, so the trigger needs no sync here.
    refreshOpenMenu();
}

void MenuSelectorBase::setMenuKey(const QString &key)
{
    _menuKey = key;
    refreshOpenMenu();
}

// Opening takes a handler to report to and at least two items. The same test decides whether the
// trigger reacts to a press, whether rows are enabled and whether `choose()` goes on, and so
// guarantees there that the handler is not empty.
bool MenuSelectorBase::canOpen() const
{
    return _onChanged && _items.size() >= 2;
}

bool MenuSelectorBase::equalValues(const QVariant &a, const QVariant &b) const
{
    return _equal ? _equal(a, b) : a == b;
}

// Without a value no item is selected. `index` must be a valid position in `_items`.
bool MenuSelectorBase::isSelected(int index) const
{
    return _value && equalValues(_items.at(index).value, *_value);
}

// The header exists only when a panel is set and the selected item is to come first; -1 stands for
// no header, also when no item matches the value. Of several matching items the first is taken.
int MenuSelectorBase::headerIndex() const
{
    if (!_selectedFirst || !_panel)
        return -1;
    for (int i = 0; i < _items.size(); ++i) {
        if (isSelected(i))
            return i;
    }
    return -1;
}

// Returns positions in `_items` in the order the rows are shown. With item 2 of 4 selected and
// shown first, that is 2, 0, 1, 3. With a panel the natural order stays, because the header
// already puts the selection on top; the selected item then appears in the header and again among
// the rows.
QList<int> MenuSelectorBase::rowOrder() const
{
    QList<int> order;
    if (_selectedFirst && !_panel) {
        for (int i = 0; i < _items.size(); ++i) {
            if (isSelected(i))
                order.append(i);
        }
        for (int i = 0; i < _items.size(); ++i) {
            if (!isSelected(i))
                order.append(i);
        }
        return order;
    }
    for (int i = 0; i < _items.size(); ++i)
        order.append(i);
    return order;
}

AppTextStyle MenuSelectorBase::itemTextStyle() const
{
    return itemTextStyle(AppMenuStyle::of(this), AppPalette::of(this));
}

// Takes the menu style and theme as arguments so that `syncTrigger()` can pass the ones it already
// has and spare another walk up the widget tree.
AppTextStyle MenuSelectorBase::itemTextStyle(const AppMenuStyle &menu, const Theme &theme) const
{
    if (_compact) {
        AppTextStyle ambient;
        ambient.family = theme.fontFamily;
        ambient.size = 14;
        return menu.naturalTextStyle(ambient);
    }
    return menu.naturalTextStyle(std::nullopt, 16.0);
}

AppTextStyle MenuSelectorBase::panelTextStyle() const
{
    AppTextStyle style = itemTextStyle();
    style.size = 16;
    return style;
}

AppTextStyle MenuSelectorBase::fittedTextStyle() const
{
    const Theme &theme = AppPalette::of(this);
    AppTextStyle style;
    style.family = theme.bodyMedium.family ? theme.bodyMedium.family : std::optional<QString>(theme.fontFamily);
    style.familyFallback = theme.bodyMedium.familyFallback;
    style.color = fittedTextColor();
    style.size = 14;
    style.weight = 400;
    style.height = 1.0;
    return style;
}

QColor MenuSelectorBase::chevronColor() const
{
    return AppMenuStyle::of(this).chevronColor(canOpen());
}

// Collects what the layout calculation needs and measures only what the current look uses: the
// labels for a panel, or each item when the number of visible rows is limited. Sizes are
// multiplied by the text scale before the labels are measured.
MenuSelectorGeometry MenuSelectorBase::menuGeometry() const
{
    MenuSelectorGeometryInput input;
    input.width = _width;
    input.rowCount = static_cast<int>(_items.size());
    input.hasHeader = headerIndex() >= 0;
    input.maxVisibleRows = _maxVisibleRows;
    input.compact = _compact;
    input.fitted = _fitted;
    input.panel = _panel;
    input.textScale = UiMetrics::scale();
    QStringList labels;
    for (const MenuSelectorItem &item : _items)
        labels.append(item.label);
    if (_panel) {
        AppTextStyle panel = panelTextStyle();
        panel.size = *panel.size * input.textScale;
        if (_fitted) {
            AppTextStyle fitted = fittedTextStyle();
            fitted.size = *fitted.size * input.textScale;
            // The trigger's own label is measured too, since it may match none of the items and
            // the panel is meant to line up with the trigger.
            input.fittedLabels = measureLabels(QStringList(labels) << _label, fitted, font());
        } else {
            input.panelLabels = measureLabels(labels, panel, font());
        }
    } else if (_maxVisibleRows) {
        const AppMenuStyle menu = AppMenuStyle::of(this);
        const AppTextStyle style = itemTextStyle();
        for (const QString &label : std::as_const(labels))
            input.itemSizes.append(menu.measureItem(this, label, style));
    }
    return menuSelectorGeometry(input);
}

void MenuSelectorBase::requestSync()
{
    // Before its first polish a selector is being set up by its owner: the
    // setters' changes are applied once, when it is polished.
    if (testAttribute(Qt::WA_WState_Polished))
        syncTrigger();
    else
        _syncPending = true;
}

bool MenuSelectorBase::event(QEvent *event)
{
    // Qt polishes a widget before it is first shown, so the style and fixed size are in place by
    // the first paint.
    if (event->type() == QEvent::Polish && _syncPending) {
        _syncPending = false;
        syncTrigger();
    }
    return AppButton::event(event);
}

MenuSelectorBase::Place MenuSelectorBase::place() const
{
    // `AppPalette::of` and `WorkspaceAppearance::isLight` in one walk up: a
    // table holds a hundred selectors side by side, and a walk that casts
    // every sibling of each ancestor costs more than the rest of the set-up.
    const ThemeScope *scope = nullptr;
    const WorkspaceAppearance *appearance = nullptr;
    // The walk ends as soon as both providers are found, and the nearest one of each kind wins. An
    // appearance with no brightness set is passed over, so one further up can still answer.
    // Failing a scope, the application's theme decides; failing an appearance, the brightness of
    // the theme itself.
    for (const QWidget *current = this; current && !(scope && appearance); current = current->parentWidget()) {
        for (QObject *child : current->children()) {
            // Both providers are plain objects: the sibling widgets need no cast.
            if (child->isWidgetType())
                continue;
            if (!scope)
                if (auto *found = qobject_cast<ThemeScope *>(child))
                    scope = found;
            if (!appearance)
                if (auto *found = qobject_cast<WorkspaceAppearance *>(child); found && found->light())
                    appearance = found;
        }
    }
    const Theme &theme = AppPalette::shared(scope ? scope->dark() : ThemeManager::instance().isDark());
    return Place{&theme, appearance ? *appearance->light() : theme.isLight()};
}

// Rebuilds the trigger's style, label font, colours, size and press action from the current
// settings. The brightness it used is kept in `_syncedLight`, against which `paintEvent()` checks
// whether the look is out of date.
void MenuSelectorBase::syncTrigger()
{
    _syncPending = false;
    const Place here = place();
    const Theme &theme = *here.theme;
    _syncedLight = here.light;
    const AppMenuStyle menu(_syncedLight, theme.labelLarge);
    if (_fitted) {
        AppButtonStyle style;
        style.foreground = fittedTextColor();
        style.background = QColor(Qt::white);
        style.overlay = QColor(Qt::transparent);
        style.border = QColor::fromRgba(0xFFCCCCCCu);
        style.borderWidth = 1;
        style.cornerRadius = 4;
        style.padding = QMargins(10, 10, 10, 10);
        style.minimumSize = QSize(0, 0);
        setButtonStyle(style);
        const AppTextStyle fitted = fittedTextStyle();
        _labelFont = fitted.font(font());
        _labelColor = fittedTextColor();
        // Measured as the fitted panel measures its labels, so a panel whose
        // widest label is this one is exactly as wide as the trigger.
        AppTextStyle measured = fitted;
        measured.size = *measured.size * UiMetrics::scale();
        // The fixed 22 is the border of 1 and the padding of 10 on both sides. At scale 1 a label
        // 50 wide gives 50 + 10 + 7 + 22 = 89 by 14 + 22 = 36. `paintEvent()` and `shownLabel()`
        // subtract the same parts, so a change here has to be made there as well.
        const int labelWidth = measureLabels({_label}, measured, font()).width();
        // Line height 1.0: the label's line is as high as its size.
        setFixedSize(labelWidth + 10 + 7 + 22, static_cast<int>(std::ceil(*measured.size)) + 22);
    } else {
        AppButtonStyle style = menu.triggerStyle();
        if (!_filled) {
            style.background = QColor(Qt::transparent);
            style.overlay = QColor(Qt::transparent);
        }
        setButtonStyle(style);
        AppTextStyle text = itemTextStyle(menu, theme);
        text.weight = _compact ? text.weight.value_or(400) : 600;
        _labelFont = text.font(font());
        _labelColor = menu.light() ? QColor::fromRgba(0xFF222222u) : QColor(Qt::white);
        _chevronColor = menu.chevronColor(canOpen());
        setFixedSize(_width, 46);
    }
    // Set anew on each sync because the answer depends on the items and the handler, and the
    // setters of both request a sync. The action asks for the menu's state when pressed, so one
    // action serves for opening and closing.
    if (canOpen()) {
        setOnPressed([this] {
            if (menuOpen())
                closeMenu();
            else
                openMenu();
        });
    } else {
        setOnPressed({});
    }
    update();
}

void MenuSelectorBase::paintEvent(QPaintEvent *event)
{
    // The sync runs before the base class paints, so that the button is drawn in its new style. It
    // also updates `_syncedLight`, so the repaint it requests finds the two equal and does not
    // sync again.
    if (place().light != _syncedLight)
        syncTrigger();
    AppButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(_labelFont);
    painter.setPen(_labelColor);
    if (_fitted) {
        // Border 1 and padding 10, the label, a gap of 10, the 7 x 5 icon.
        const int room = std::max(0, width() - 22 - 10 - 7);
        const QRect label(11, 0, room, height());
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownLabel());
        // In a trigger 89 wide the label spans 11 to 61 and the icon 71 to 78, which leaves 11 for
        // padding and border on the right.
        paintFittedChevron(painter, QRectF(width() - 11 - 7, (height() - 5) / 2.0, 7, 5), menuOpen());
        return;
    }
    // The compact look adds the chevron's width of 10 on the left too, which centres the label in
    // the whole trigger. At width 200 the label runs from 25 to 175, with 25 on either side;
    // otherwise it runs from 15 to 175.
    const int left = 15 + (_compact ? 10 : 0);
    const int chevronLeft = width() - 15 - 10;
    const QRect label(left, 0, std::max(0, chevronLeft - left), height());
    const Qt::Alignment alignment = (_compact ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.drawText(label, int(alignment) | Qt::TextSingleLine, shownLabel());
    PageMenuChevron::paint(painter, QRectF(chevronLeft, (height() - 8) / 2.0, 10, 8), _chevronColor, false);
}

// The room has to equal the label rectangle in `paintEvent()`: the width less 39 when fitted, less
// 40 normally and less 50 when compact. A smaller value would elide too early, a larger one would
// clip the text without an ellipsis.
QString MenuSelectorBase::shownLabel() const
{
    const QFontMetrics metrics(_labelFont);
    const int room = _fitted ? std::max(0, width() - 39) : std::max(0, width() - 30 - (_compact ? 10 : 0) - 10);
    return metrics.elidedText(_label, Qt::ElideRight, room);
}

void MenuSelectorBase::openMenu()
{
    if (!canOpen() || menuOpen())
        return;
    // The popup is made on the first opening and kept for later ones, so its signal is connected
    // only once.
    if (!_popup) {
        _popup = new AnchoredPopup(this);
        _popup->setOutsideTap(AnchoredPopup::OutsideTap::Consume);
        connect(_popup, &AnchoredPopup::closed, this, [this] {
            // The lists describe the open menu only. Because they are emptied here, `choose()` has
            // to copy its item before it closes the menu.
            _rows.clear();
            _shownItems.clear();
            _header = nullptr;
            // A hidden selector does not ask for the focus, nor does one that already has it.
            if (!hasFocus() && isVisible())
                setFocus(Qt::PopupFocusReason);
            update();
            emit menuClosed();
        });
    }
    // The focus returns to the trigger when the menu closes.
    if (!hasFocus())
        setFocus(Qt::PopupFocusReason);
    // The popup sits in the overlay, outside the selector's ancestors, so a walk up from its rows
    // would miss the brightness that applies to the selector. An appearance on the popup carries
    // it over, is reused at later openings and is refreshed each time.
    auto *appearance = _popup->findChild<WorkspaceAppearance *>(QString(), Qt::FindDirectChildrenOnly);
    if (!appearance)
        appearance = new WorkspaceAppearance(_popup);
    appearance->setLight(WorkspaceAppearance::isLight(this));
    buildMenu();
    _popup->open();
    update();
    // The selected row (shown first) or the first row takes the keyboard.
    const QList<int> order = rowOrder();
    // Only with the selected item first does the focus look for the selection. Without a panel
    // that is row 0; with one the rows keep their natural order, so the loop has to find it.
    int focus = 0;
    if (_selectedFirst) {
        for (int i = 0; i < order.size(); ++i) {
            if (isSelected(order.at(i))) {
                focus = i;
                break;
            }
        }
    }
    // The list can be shorter than expected and its guarded pointers null, so both are checked
    // before use.
    if (focus < _rows.size() && _rows.at(focus)) {
        _rows.at(focus)->setFocus(Qt::PopupFocusReason);
        if (_scroll)
            _scroll->ensureWidgetVisible(_rows.at(focus), 0, 0);
    }
    emit menuOpened();
}

// Builds the whole content anew, as frame, scroll area, column and rows, and hands it to the
// popup. It serves both the first opening and the refresh of an open menu, so it must not assume
// that the lists are empty or that the selector can still open.
void MenuSelectorBase::buildMenu()
{
    const MenuSelectorGeometry geometry = menuGeometry();
    const AppMenuStyle menu = AppMenuStyle::of(this);
    const Theme &theme = AppPalette::of(this);

    AnchoredPopup::Placement placement;
    placement.gap = 0;
    placement.overAnchor = geometry.overAnchor;
    placement.offset = geometry.offset;
    _popup->setPlacement(placement);

    QColor background = menu.menuBackground();
    QColor border = menu.borderColor();
    if (_panel)
        background = _panel->background;
    // Tested after the panel, so the compact look's surface colour wins when both are set. The
    // border still comes from the panel's geometry.
    if (_compact)
        background = theme.colors.surface;
    if (_panel) {
        border = geometry.borderColor;
    }
    auto *frame = new SelectorFrame(background, border, geometry.borderWidth, geometry.radius);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(geometry.padding);
    frameLayout->setSpacing(0);
    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("menu-selector-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keyboard belongs to the rows; the scroll area must not become a focus stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(_panel ? QStringLiteral("QScrollArea { background: transparent; }"
                                                  "QScrollBar:vertical { width: 4px; margin: 0; background: transparent; }"
                                                  "QScrollBar::handle:vertical { background: #66444444; border-radius: 2px; }"
                                                  "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
                                 : QStringLiteral("QScrollArea { background: transparent; }"));
    auto *column = new QWidget;
    column->setObjectName(_menuKey.isEmpty() ? QStringLiteral("menu-selector-rows") : _menuKey);
    // The frame paints the fill; the application's style sheet would paint
    // the page background over it.
    column->setAttribute(Qt::WA_StyledBackground, false);
    column->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(geometry.gap);
    rows->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QSize rowSize(geometry.innerRowWidth, geometry.rowHeight);

    const QColor panelColor = _fitted ? fittedTextColor() : QColor::fromRgba(0xFF444444u);
    // The selected row has the full colour and the others half of it. Outside the fitted look the
    // weight differs as well, 600 against 400; fitted rows keep a single weight.
    const auto panelStyle = [&](bool selected) {
        AppTextStyle text = _fitted ? fittedTextStyle() : panelTextStyle();
        if (!_fitted)
            text.weight = selected ? 600 : 400;
        AppButtonStyle style;
        const QColor color = selected ? panelColor : withOpacity(panelColor, 0.5);
        text.color = color;
        style.textStyle = text;
        style.foreground = color;
        style.background = QColor(Qt::transparent);
        style.overlay = QColor(Qt::transparent);
        style.padding = _fitted ? QMargins() : QMargins(0, 0, 4, 0);
        style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        return style;
    };

    // A refresh comes here with the old rows still listed. Unless the lists start empty, the
    // positions handed to the click handlers below would not match the new rows.
    _rows.clear();
    _shownItems.clear();
    _header = nullptr;
    if (const int header = headerIndex(); header >= 0) {
        // The header lives in the popup, not in the selector, so its callback holds a guarded
        // pointer that turns null once the selector is gone.
        const QPointer<MenuSelectorBase> self(this);
        auto *box = new SelectorHeader([self] {
            if (self)
                self->closeMenu();
        }, column);
        box->setFixedSize(rowSize);
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, _fitted ? 0 : 4, 0);
        line->setSpacing(10);
        auto *text = plainLabel(box);
        text->setObjectName(QStringLiteral("menu-selector-header-label"));
        const AppButtonStyle look = panelStyle(true);
        setLabelLook(text, *look.textStyle, panelColor);
        text->setText(_items.at(header).label);
        if (_fitted) {
            // Replaces the ignored policy from `plainLabel()`: the label takes its natural width,
            // the chevron follows 10 after it, and the stretch fills the rest. In the other look
            // the label takes all the spare room and pushes the chevron to the right end.
            text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            line->addWidget(text, 0, Qt::AlignVCenter);
            auto *icon = new FittedChevron(box);
            line->addWidget(icon, 0, Qt::AlignVCenter);
            line->addStretch(1);
        } else {
            line->addWidget(text, 1, Qt::AlignVCenter);
            auto *chevron = new PageMenuChevron(QColor::fromRgba(0xFF444444u), box);
            chevron->setTurned(true);
            line->addWidget(chevron, 0, Qt::AlignVCenter);
            line->addSpacing(10);
        }
        rows->addWidget(box);
        _header = box;
    }
    for (const int index : rowOrder()) {
        const bool selected = isSelected(index);
        AppButtonStyle style;
        if (_panel) {
            style = panelStyle(selected);
        } else if (_compact) {
            style = menu.tableItemStyle(theme.colors.surface, selected, itemTextStyle());
            style.alignment = Qt::AlignCenter;
        } else {
            style = menu.itemStyle(selected, itemTextStyle());
        }
        auto *row = new SelectorRow(_items.at(index).label, style, column);
        row->setFixedSize(rowSize);
        // A refresh can run while a queued close is waiting and the handler has already been
        // removed; the new rows are then shown disabled.
        row->setEnabled(canOpen());
        // The property holds the position in `_items`, while the click below uses the position in
        // `_shownItems`. With item 2 shown first, its row has index 2 here but chooses 0.
        row->setProperty("menuSelectorIndex", index);
        _shownItems.append(_items.at(index));
        row->setProperty("menuSelectorSelected", selected);
        // Key presses on a row go through the selector's `eventFilter()` first, which moves
        // between rows, chooses or closes.
        row->installEventFilter(this);
        const int shown = static_cast<int>(_shownItems.size()) - 1;
        // Captures the shown position rather than an index into `_items`, because that list may be
        // replaced while the row is still on screen.
        connect(row, &QAbstractButton::clicked, this, [this, shown] { choose(shown); });
        rows->addWidget(row);
        _rows.append(row);
    }
    scroll->setWidget(column);
    frameLayout->addWidget(scroll);

    const int count = static_cast<int>(_rows.size()) + (_header ? 1 : 0);
    // The height without any limit. Four rows of 40 and a header of the same height, with gaps of
    // 2 and a padding of 4 above and below, make 5 * 40 + 4 * 2 + 8 = 216. With a maximum of 150
    // the frame becomes 150 high and the rows scroll; with 300 it stays at 216 and the scroll bar
    // is off. The inner maximum keeps zero rows from counting a negative gap.
    const int natural = count * geometry.rowHeight + std::max(0, count - 1) * geometry.gap
                        + geometry.padding.top() + geometry.padding.bottom();
    frame->setFixedSize(geometry.menuWidth, std::min(natural, geometry.maxHeight));
    scroll->setVerticalScrollBarPolicy(natural > geometry.maxHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    _scroll = scroll;
    _popup->setContent(frame);
}

// Does nothing while the menu is closed, since the next opening builds it from the current
// settings anyway. The popup is positioned again because the new content may have another size.
// The focus goes to the first row, even when another one is selected.
void MenuSelectorBase::refreshOpenMenu()
{
    if (!menuOpen())
        return;
    buildMenu();
    _popup->reposition();
    // The old rows are gone with the focus they had.
    if (!_rows.isEmpty() && _rows.first())
        _rows.first()->setFocus(Qt::PopupFocusReason);
}

void MenuSelectorBase::closeSoon()
{
    // The flag merges requests: three setters called in one turn queue a single close. The menu is
    // therefore still open when a setter returns, which `choose()` and `buildMenu()` have to allow
    // for.
    if (!menuOpen() || _closeQueued)
        return;
    _closeQueued = true;
    // With the selector as the timer's context, the call is dropped if the selector is deleted
    // first. The flag is cleared before the visibility test, so a hidden selector can queue
    // another close later.
    QTimer::singleShot(0, this, [this] {
        _closeQueued = false;
        if (isVisible())
            closeMenu();
    });
}

// Only asks the popup to go. Clearing the rows, returning the focus and emitting `menuClosed` are
// left to the handler connected in `openMenu()`.
void MenuSelectorBase::closeMenu()
{
    if (_popup)
        _popup->dismiss();
}

bool MenuSelectorBase::menuOpen() const
{
    return _popup && _popup->isOpen();
}

// Leaves out rows that have been deleted, so callers get pointers that are valid at the time of
// the call, in the order shown.
QList<QAbstractButton *> MenuSelectorBase::rows() const
{
    QList<QAbstractButton *> list;
    for (const QPointer<QAbstractButton> &row : _rows) {
        if (row)
            list.append(row);
    }
    return list;
}

void MenuSelectorBase::choose(int shownIndex)
{
    if (shownIndex < 0 || shownIndex >= _shownItems.size() || !canOpen())
        return;
    // The items may have changed under the open menu (its close waits for the next turn): a row chooses the
    // item it shows, and nothing once that item has left the list.
    const MenuSelectorItem shown = _shownItems.at(shownIndex);
    const bool listed = std::any_of(_items.cbegin(), _items.cend(), [&](const MenuSelectorItem &item) {
        return item.label == shown.label && equalValues(item.value, shown.value);
    });
    const QVariant value = shown.value;
    // Copied because a slot on `menuClosed` may replace the handler while the menu closes; the
    // call below still runs the one that was set when the row was chosen. `canOpen()` above has
    // ensured that it is not empty.
    const auto onChanged = _onChanged;
    closeMenu();
    // A row whose item has left the list still closes the menu but reports nothing.
    if (!listed)
        return;
    // Row clicks arrive through a Qt signal and keys through an event filter, and Qt does not
    // support exceptions passing through its event handling. A standard exception is logged here,
    // by which time the menu is already closed.
    try {
        onChanged(value);
    } catch (const std::exception &failure) {
        qCWarning(lcFoundation) << "selector change handler failed:" << failure.what();
    }
}

// Handles the keys of the rows on which `buildMenu()` installed it; a key press on any other
// object has no position in the list and goes on to the base class. Returning true keeps the row
// from handling the key as well: Space would also press the button, and Tab would move the focus
// on.
bool MenuSelectorBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *row = qobject_cast<QAbstractButton *>(watched);
        const QList<QAbstractButton *> list = rows();
        const qsizetype position = row ? list.indexOf(row) : -1;
        if (position >= 0) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const MenuRowKey action = menuRowKey(key, static_cast<int>(position), static_cast<int>(list.size()));
            switch (action.action) {
            case MenuRowKey::Action::Focus:
                list.at(action.row)->setFocus(Qt::TabFocusReason);
                // Setting the focus alone need not scroll, so a row beyond the visible part is
                // brought into view.
                if (_scroll)
                    _scroll->ensureWidgetVisible(list.at(action.row), 0, 0);
                return true;
            case MenuRowKey::Action::Choose:
                choose(static_cast<int>(position));
                return true;
            case MenuRowKey::Action::Close:
                closeMenu();
                return true;
            case MenuRowKey::Action::None:
                break;
            }
        }
    }
    return AppButton::eventFilter(watched, event);
}

void MenuSelectorBase::changeEvent(QEvent *event)
{
    // The label font is derived from the widget's font, and the fitted size from that label's
    // measure, so a new font needs a full sync and not just a repaint.
    AppButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        requestSync();
}

} // namespace quorvine::foundation
