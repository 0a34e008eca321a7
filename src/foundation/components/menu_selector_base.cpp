/*
 * Drives a button that shows the current choice and opens a popup list to pick another. The
 * setters store their value and then bring the screen up to date in up to three ways:
 * syncTrigger() restyles the button, refreshOpenMenu() rebuilds an open list in place, and
 * closeSoon() closes a list whose contents no longer fit. openMenu() builds the rows through
 * buildMenu(), using sizes from menuGeometry(); clicks and keys on a row end in choose(), which
 * closes the list and calls the change handler. The popup's closed signal does the clean-up,
 * however the list was closed.
 */
#include "foundation/components/menu_selector_base.h"

#include "foundation/components/app_button.h"
#include "foundation/components/app_menu_style.h"
#include "foundation/components/page_menu_chevron.h"
#include "foundation/logging.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace quorvine::foundation {

namespace {

QColor fittedTextColor()
{
    return QColor::fromRgba(0xFF333333u);
}

// The chevron icon of the fitted look: a 7 x 5 rounded triangle.
class FittedChevron final : public QWidget
{
public:
    explicit FittedChevron(QWidget *parent)
        : QWidget(parent)
        , _renderer(QByteArrayLiteral(
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"7\" height=\"5\" viewBox=\"0 0 7 5\">"
              "<path fill=\"#666666\" d=\"M3.85088 4.51196C3.65072 4.76216 3.27018 4.76216 3.07001 4.51196L0.110327 "
              "0.812348C-0.151578 0.484966 0.0815085 0 0.500762 0H6.42014C6.83939 0 7.07248 0.484966 6.81057 "
              "0.812348L3.85088 4.51196Z\"/></svg>"))
    {
        setObjectName(QStringLiteral("menu-selector-fitted-chevron"));
        setFixedSize(7, 5);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setTurned(bool turned)
    {
        // syncTrigger() calls this on each pass, so a repaint is asked for only when the direction
        // really changes.
        if (turned != _turned) {
            _turned = turned;
            update();
        }
    }
    bool turned() const { return _turned; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (_turned) {
            // Rotating by 180 degrees about the origin would move the icon out of the widget. The
            // shift to (7, 5) first brings it back, so the corner (0, 0) lands on (7, 5) and the
            // reverse.
            painter.translate(7, 5);
            painter.rotate(180);
        }
        _renderer.render(&painter, QRectF(0, 0, 7, 5));
    }

private:
    QSvgRenderer _renderer;
    bool _turned = false;
};

// One row of the menu, painted from its button style.
class SelectorRow final : public QAbstractButton
{
public:
    SelectorRow(const QString &label, AppButtonStyle style, QWidget *parent)
        : QAbstractButton(parent)
        , _style(std::move(style))
    {
        setObjectName(QStringLiteral("menu-selector-item"));
        setText(label);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        // The font is worked out once from the style, so a row does not follow later style
        // changes; buildMenu() makes new rows instead.
        _font = _style.textStyle ? _style.textStyle->font(font()) : font();
    }

    // Read afresh at each paint, so a change of hover, focus or press needs no stored flag, just a
    // repaint.
    InteractionStates states() const
    {
        InteractionStates states;
        states.disabled = !isEnabled();
        states.hovered = underMouse();
        states.focused = hasFocus();
        states.pressed = isDown();
        return states;
    }
    // Without a colour in the style, the text is black and the background is left unpainted.
    QColor foreground() const { return _style.foreground ? _style.foreground->resolve(states()) : Qt::black; }
    QColor background() const { return _style.background ? _style.background->resolve(states()) : Qt::transparent; }
    const QFont &textFont() const { return _font; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor fill = background();
        if (fill.alpha() > 0)
            painter.fillRect(rect(), fill);
        const QMargins padding = _style.padding.value_or(QMargins());
        const QRect box = rect().marginsRemoved(padding);
        painter.setFont(_font);
        painter.setPen(foreground());
        const Qt::Alignment alignment = _style.alignment.value_or(Qt::AlignLeft | Qt::AlignVCenter);
        // Text wider than the padded box ends in an ellipsis, since the row has a fixed size and
        // cannot grow.
        painter.drawText(box, int(alignment) | Qt::TextSingleLine,
                         QFontMetrics(_font).elidedText(text(), Qt::ElideRight, box.width()));
    }
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        // Moving the focus with the mouse lets the arrow keys go on from the hovered row, because
        // eventFilter() counts from the row that receives the key. A disabled row is left out.
        case QEvent::HoverEnter:
            // The hovered row takes the keyboard.
            if (isEnabled())
                setFocus(Qt::MouseFocusReason);
            update();
            break;
        case QEvent::HoverLeave:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();
            break;
        default:
            break;
        }
        return QAbstractButton::event(event);
    }

private:
    AppButtonStyle _style;
    QFont _font;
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
        // Accepting the press keeps it from passing on to the widgets behind the header. The
        // callback comes last, so nothing more is done here once the menu has been closed.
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
        // A pen is centred on its path, so half the width would fall outside the widget and be cut
        // off. With a border of 1 the path moves in by 0.5 and the line covers 0 to 1.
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

// Labels made here show markup in an item's text literally and let presses through to the button
// or header beneath. The Ignored width policy stops a long text from forcing its parent's layout
// wider.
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

// Returns the widest label and the tallest line over both weights, so the size does not depend on
// which row is selected and drawn bolder. The weight in the given style is replaced. Fractions
// round up, 41.2 to 42, so that no text is cut. An empty list gives width 0 but still a line
// height.
QSize measureLabels(const QStringList &labels, const AppTextStyle &style, const QFont &base)
{
    qreal width = 0;
    qreal height = 0;
    for (const int weight : {400, 700}) {
        AppTextStyle weighted = style;
        weighted.weight = weight;
        const QFontMetricsF metrics(weighted.font(base));
        height = std::max(height, metrics.height());
        for (const QString &label : labels)
            width = std::max(width, metrics.horizontalAdvance(label));
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

} // namespace

MenuSelectorBase::MenuSelectorBase(QWidget *parent)
    : QWidget(parent)
    , _trigger(AppButton::textButton(QString(), QStringLiteral("default"), this))
    , _triggerLabel(plainLabel(_trigger))
    , _chevron(new PageMenuChevron(Qt::black, _trigger))
    , _fittedChevron(new FittedChevron(_trigger))
{
    setObjectName(QStringLiteral("menu-selector"));
    _trigger->setObjectName(QStringLiteral("menu-selector-trigger"));
    _trigger->setFocusPolicy(Qt::StrongFocus);
    _triggerLabel->setObjectName(QStringLiteral("menu-selector-label"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(_trigger);
    // syncTrigger() casts the trigger's layout back to QHBoxLayout without a check, so the type
    // has to stay the same here. Both chevrons sit in this row, and syncTrigger() shows one and
    // hides the other.
    auto *row = new QHBoxLayout(_trigger);
    row->setSpacing(0);
    row->addWidget(_triggerLabel, 1);
    row->addWidget(_fittedChevron, 0, Qt::AlignVCenter);
    row->addWidget(_chevron, 0, Qt::AlignVCenter);
    // The trigger's own name follows the selector's key, so tests and
    // callers press the selector by its key.
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        _trigger->setObjectName(name.isEmpty() ? QStringLiteral("menu-selector-trigger") : name);
    });
    // The colours depend on the light or dark appearance, so a change of it has to restyle the
    // trigger.
    WorkspaceAppearance::watch(this, [this] { syncTrigger(); });
    syncTrigger();
}

MenuSelectorBase::~MenuSelectorBase()
{
    // The popup lives in the navigator's overlay, outside this selector.
    if (_popup) {
        // Without the disconnect, closing during deletion could run the closed handler, which
        // restyles the trigger and emits menuClosed() from a selector that is already being
        // destroyed.
        disconnect(_popup, nullptr, this, nullptr);
        delete _popup;
    }
}

void MenuSelectorBase::setLabel(const QString &label)
{
    if (label == _label)
        return;
    _label = label;
    // The open menu is refreshed too, because the fitted panel counts this label when it works out
    // its width.
    syncTrigger();
    refreshOpenMenu();
}

void MenuSelectorBase::setSelectorWidth(int width)
{
    if (width == _width)
        return;
    _width = std::max(0, width);
    syncTrigger();
    refreshOpenMenu();
}

void MenuSelectorBase::setItemViews(QList<MenuSelectorItem> items)
{
    // Compares labels and values pair by pair in order, before the old list is overwritten. The
    // loop stops at the first difference, and lists of different lengths are not compared at all.
    bool same = items.size() == _items.size();
    for (qsizetype i = 0; same && i < items.size(); ++i)
        same = items.at(i).label == _items.at(i).label && equalValues(items.at(i).value, _items.at(i).value);
    _items = std::move(items);
    // With other items the open rows stand for choices that are gone, so the menu closes. With
    // equal items it is rebuilt and stays open.
    if (!same)
        closeSoon();
    syncTrigger();
    if (same)
        refreshOpenMenu();
}

void MenuSelectorBase::setValueView(std::optional<QVariant> value)
{
    // Two missing values count as equal. The test of value comes before the dereference, and as
    // both sides agree on has_value() by then, *_value is present too.
    const bool same = value.has_value() == _value.has_value() && (!value || equalValues(*value, *_value));
    _value = std::move(value);
    if (!same)
        closeSoon();
}

void MenuSelectorBase::setOnChangedView(std::function<void(const QVariant &)> onChanged)
{
    _onChanged = std::move(onChanged);
    // The press handler and the chevron's colour both depend on canOpen(), which may have just
    // changed.
    syncTrigger();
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
    // The fill belongs to the trigger alone, so an open menu needs no rebuilding.
    syncTrigger();
}

void MenuSelectorBase::setCompact(bool on)
{
    if (on == _compact)
        return;
    _compact = on;
    syncTrigger();
    refreshOpenMenu();
}

void MenuSelectorBase::setFitted(bool on)
{
    if (on == _fitted)
        return;
    _fitted = on;
    syncTrigger();
    refreshOpenMenu();
}

void MenuSelectorBase::setPanel(std::optional<PageMenuPanel> panel)
{
    if (panel == _panel)
        return;
    _panel = std::move(panel);
    // The trigger's look does not use the panel, so the menu is the one thing to rebuild.
    refreshOpenMenu();
}

void MenuSelectorBase::setMenuKey(const QString &key)
{
    _menuKey = key;
    refreshOpenMenu();
}

bool MenuSelectorBase::canOpen() const
{
    // At least two items are needed, as one would leave nothing to choose, and a handler has to be
    // there to receive the choice.
    return _onChanged && _items.size() >= 2;
}

bool MenuSelectorBase::equalValues(const QVariant &a, const QVariant &b) const
{
    // A comparison set by the owner comes first; without one, QVariant's own equality decides.
    return _equal ? _equal(a, b) : a == b;
}

bool MenuSelectorBase::isSelected(int index) const
{
    // With no value set, no row is selected. If several items have equal values, each of them
    // counts as selected.
    return _value && equalValues(_items.at(index).value, *_value);
}

// Gives the item shown in the header, or -1 for no header. A header needs both a panel and the
// selected-first setting, and the first matching item is used.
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

QList<int> MenuSelectorBase::rowOrder() const
{
    QList<int> order;
    // Without a panel the selected items move to the top and the rest keep their order: with the
    // third of three selected, the result is 2, 0, 1. With a panel the order stays 0, 1, 2, since
    // the header already shows the choice; the chosen item still keeps its own row in the list.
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
    const AppMenuStyle menu = AppMenuStyle::of(this);
    if (_compact) {
        AppTextStyle ambient;
        ambient.family = AppPalette::of(this).fontFamily;
        ambient.size = 14;
        return menu.naturalTextStyle(ambient);
    }
    return menu.naturalTextStyle(std::nullopt, 16.0);
}

AppTextStyle MenuSelectorBase::panelTextStyle() const
{
    AppTextStyle style = itemTextStyle();
    // The size is fixed here whatever itemTextStyle() returned, so menuGeometry() can dereference
    // it without a check.
    style.size = 16;
    return style;
}

AppTextStyle MenuSelectorBase::fittedTextStyle() const
{
    const Theme &theme = AppPalette::of(this);
    AppTextStyle style;
    // The theme's body text may name no family, in which case the theme's general font family is
    // used.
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

// Gathers what menuSelectorGeometry() needs from the current state. Text is measured just for the
// looks that use it: a panel needs the common size of its labels, and a plain menu with a row
// limit needs the size of each item. A plain menu without a limit measures nothing.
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
        // The measuring font is scaled by hand: a size of 16 at a text scale of 1.5 is measured as
        // 24.
        panel.size = *panel.size * input.textScale;
        if (_fitted) {
            AppTextStyle fitted = fittedTextStyle();
            fitted.size = *fitted.size * input.textScale;
            // The trigger's own label is added to a copy of the list, so the panel is measured to
            // hold that text even when no item has it.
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

// Rebuilds the trigger's whole look from the current settings, so it can be called after any
// change and in any order. Each branch has to set all that the other one alters, such as margins,
// spacing, alignment and minimum width, or a change of setFitted() would leave traces of the
// previous look.
void MenuSelectorBase::syncTrigger()
{
    const AppMenuStyle menu = AppMenuStyle::of(this);
    const bool light = menu.light();
    const QColor textColor = light ? QColor::fromRgba(0xFF222222u) : QColor(Qt::white);
    auto *row = static_cast<QHBoxLayout *>(_trigger->layout());
    const bool open = menuOpen();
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
        _trigger->setButtonStyle(style);
        // 11 on each side is the padding of 10 plus the border of 1.
        row->setContentsMargins(11, 11, 11, 11);
        row->setSpacing(10);
        const AppTextStyle fitted = fittedTextStyle();
        setLabelLook(_triggerLabel, fitted, fittedTextColor());
        _triggerLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        _triggerLabel->setText(_label);
        _chevron->hide();
        _fittedChevron->show();
        static_cast<FittedChevron *>(_fittedChevron)->setTurned(open);
        // Measured as the fitted panel measures its labels, so a panel whose
        // widest label is this one is exactly as wide as the trigger.
        AppTextStyle measured = fitted;
        measured.size = *measured.size * UiMetrics::scale();
        const QFontMetrics metrics(_triggerLabel->font());
        const int labelWidth = measureLabels({_label}, measured, font()).width();
        _triggerLabel->setMinimumWidth(labelWidth);
        // Label, spacing of 10, chevron of 7 and two margins of 11: a label 80 wide gives a
        // trigger of 119. The height is at least 14 + 22 = 36, even with a small font.
        _trigger->setFixedSize(labelWidth + 10 + 7 + 22, std::max(metrics.height(), 14) + 22);
    } else {
        AppButtonStyle style = menu.triggerStyle();
        if (!_filled) {
            style.background = QColor(Qt::transparent);
            style.overlay = QColor(Qt::transparent);
        }
        _trigger->setButtonStyle(style);
        // The compact look has 10 more on the left, giving 25 against 15 on the right.
        row->setContentsMargins(15 + (_compact ? 10 : 0), 0, 15, 0);
        row->setSpacing(0);
        AppTextStyle text = itemTextStyle();
        text.weight = _compact ? text.weight.value_or(400) : 600;
        setLabelLook(_triggerLabel, text, textColor);
        _triggerLabel->setAlignment((_compact ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        _triggerLabel->setMinimumWidth(0);
        _fittedChevron->hide();
        _chevron->show();
        _chevron->setColor(chevronColor());
        _trigger->setFixedSize(_width, 46);
        // The room left for the text is the width less both margins and the chevron. A width of
        // 200 leaves 170 less the chevron, or 160 less the chevron when compact. It stops at 0 for
        // very narrow selectors.
        const int room = std::max(0, _width - 30 - (_compact ? 10 : 0) - _chevron->width());
        _triggerLabel->setText(QFontMetrics(_triggerLabel->font()).elidedText(_label, Qt::ElideRight, room));
    }
    _triggerLabel->setToolTip(QString());
    const QPointer<MenuSelectorBase> self(this);
    if (canOpen()) {
        // Whether to open or close is decided at the moment of the press, so the same handler
        // serves both states.
        _trigger->setOnPressed([this] {
            if (menuOpen())
                closeMenu();
            else
                openMenu();
        });
    } else {
        _trigger->setOnPressed({});
    }
    // The selector takes the trigger's exact size, so the layout around it sees changes of label
    // or look.
    setFixedSize(_trigger->size());
}

void MenuSelectorBase::openMenu()
{
    if (!canOpen() || menuOpen())
        return;
    // The popup is made on the first opening and then reused, so its closed signal is connected
    // once and not again for each opening.
    if (!_popup) {
        _popup = new AnchoredPopup(_trigger);
        _popup->setOutsideTap(AnchoredPopup::OutsideTap::Consume);
        connect(_popup, &AnchoredPopup::closed, this, [this] {
            // Runs for each way of closing. The rows and header are forgotten first, focus goes
            // back to the trigger if it is visible, and the trigger is restyled before
            // menuClosed() tells the listeners.
            _rows.clear();
            _header = nullptr;
            if (!_trigger->hasFocus() && _trigger->isVisible())
                _trigger->setFocus(Qt::PopupFocusReason);
            syncTrigger();
            emit menuClosed();
        });
    }
    // The focus returns to the trigger when the menu closes.
    if (!_trigger->hasFocus())
        _trigger->setFocus(Qt::PopupFocusReason);
    // The popup is outside this selector's widget tree and does not inherit its light or dark
    // setting, so that is copied at each opening. An existing appearance object is reused rather
    // than adding another.
    auto *appearance = _popup->findChild<WorkspaceAppearance *>(QString(), Qt::FindDirectChildrenOnly);
    if (!appearance)
        appearance = new WorkspaceAppearance(_popup);
    appearance->setLight(WorkspaceAppearance::isLight(this));
    // The order matters: the content and placement have to be ready before the popup opens, and
    // the trigger is restyled afterwards because its chevron turns according to menuOpen().
    buildMenu();
    _popup->open();
    syncTrigger();
    // The selected row (shown first) or the first row takes the keyboard.
    const QList<int> order = rowOrder();
    // This is a position in the displayed order, not an item index. With the third of three items
    // selected it is 0 in a plain menu, where that row was moved up, and 2 in a panel, where it
    // stays in place. The header is not in _rows, so the positions match rowOrder().
    int focus = 0;
    if (_selectedFirst) {
        for (int i = 0; i < order.size(); ++i) {
            if (isSelected(order.at(i))) {
                focus = i;
                break;
            }
        }
    }
    if (focus < _rows.size() && _rows.at(focus)) {
        _rows.at(focus)->setFocus(Qt::PopupFocusReason);
        // In a menu that scrolls, the focused row may lie below the visible part.
        if (_scroll)
            _scroll->ensureWidgetVisible(_rows.at(focus), 0, 0);
    }
    emit menuOpened();
}

// Makes a complete new content widget from the current settings and hands it to the popup. It
// serves both the first opening and the refresh of an open menu, so it has to reset _rows, _header
// and _scroll, which would otherwise refer to the previous content.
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
    // Tested after the panel, so the compact look's surface colour wins when both are set.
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
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(_panel ? QStringLiteral("QScrollArea { background: transparent; }"
                                                  "QScrollBar:vertical { width: 4px; margin: 0; background: transparent; }"
                                                  "QScrollBar::handle:vertical { background: #66444444; border-radius: 2px; }"
                                                  "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
                                 : QStringLiteral("QScrollArea { background: transparent; }"));
    // Created without a parent; the scroll area takes ownership in setWidget() further down.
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
    // Style of a panel row. Rows that are not selected use the same colour at half opacity;
    // outside the fitted look the selected one is also heavier, 600 against 400.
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

    _rows.clear();
    _header = nullptr;
    if (const int header = headerIndex(); header >= 0) {
        // The header sits in the popup, which is not a child of this selector, so the callback
        // checks that the selector still exists.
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
            // With the Ignored policy from plainLabel() the text's own width would not count, and
            // the stretch after the chevron could take its room. In this look the chevron follows
            // the text directly, while in the other it sits at the right.
            text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            line->addWidget(text, 0, Qt::AlignVCenter);
            auto *icon = new FittedChevron(box);
            icon->setTurned(true);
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
        // The enabled state is set once, when the row is built. That is why setOnChangedView()
        // closes the menu when choosing is no longer possible.
        row->setEnabled(canOpen());
        // The item index is stored on the row because the row's position can differ from it when
        // the selected item is shown first. The key handling reads it back.
        row->setProperty("menuSelectorIndex", index);
        row->setProperty("menuSelectorSelected", selected);
        // Key presses on the row go to this selector's eventFilter() first, which needs to see the
        // rows together to move between them.
        row->installEventFilter(this);
        connect(row, &QAbstractButton::clicked, this, [this, index] { choose(index); });
        rows->addWidget(row);
        // Rows are added in display order, on which the arrow keys and the initial focus rely.
        _rows.append(row);
    }
    scroll->setWidget(column);
    frameLayout->addWidget(scroll);

    const int count = static_cast<int>(_rows.size()) + (_header ? 1 : 0);
    // The height that would show everything. Five entries of 40 with gaps of 4 and padding of 8
    // above and below need 200 + 16 + 16 = 232; with a maximum of 180 the frame is 180 high and
    // the scroll bar is allowed. The header counts as an entry, since it scrolls along with the
    // rows.
    const int natural = count * geometry.rowHeight + std::max(0, count - 1) * geometry.gap
                        + geometry.padding.top() + geometry.padding.bottom();
    frame->setFixedSize(geometry.menuWidth, std::min(natural, geometry.maxHeight));
    scroll->setVerticalScrollBarPolicy(natural > geometry.maxHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    _scroll = scroll;
    _popup->setContent(frame);
}

void MenuSelectorBase::refreshOpenMenu()
{
    if (!menuOpen())
        return;
    QWidget *focused = nullptr;
    // The rows are replaced by new ones, so the focus has to be set again; it goes to the first
    // row, whichever had it before.
    buildMenu();
    // The new content may have another size or placement, so the popup is positioned again.
    _popup->reposition();
    if (!_rows.isEmpty() && _rows.first())
        focused = _rows.first();
    if (focused)
        focused->setFocus(Qt::PopupFocusReason);
}

// Puts the closing off to the next turn of the event loop, so none of it runs inside the setter
// that asked for it. The flag merges several requests: changing items and value together queues
// one close. The timer is bound to this object and does not fire after its destruction.
void MenuSelectorBase::closeSoon()
{
    if (!menuOpen() || _closeQueued)
        return;
    _closeQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before closing, so a change made in response to the close can queue a new one.
        _closeQueued = false;
        if (isVisible())
            closeMenu();
    });
}

void MenuSelectorBase::closeMenu()
{
    // Just dismisses the popup; the rows, focus and chevron are dealt with in the handler of its
    // closed signal.
    if (_popup)
        _popup->dismiss();
}

bool MenuSelectorBase::menuOpen() const
{
    return _popup && _popup->isOpen();
}

QList<QAbstractButton *> MenuSelectorBase::rows() const
{
    QList<QAbstractButton *> list;
    // Rows that have been destroyed are skipped, so the list can be shorter than _rows.
    for (const QPointer<QAbstractButton> &row : _rows) {
        if (row)
            list.append(row);
    }
    return list;
}

void MenuSelectorBase::choose(int index)
{
    if (index < 0 || index >= _items.size() || !canOpen())
        return;
    // The value and the handler are copied first, because closing the menu or running the handler
    // may lead to setItemViews() or setOnChangedView(), which replace the originals. The menu
    // closes before the handler runs, so the handler finds it already dismissed.
    const QVariant value = _items.at(index).value;
    const auto onChanged = _onChanged;
    closeMenu();
    // A standard exception from the handler is logged and goes no further, which keeps it out of
    // Qt's event handling. The menu stays closed and the stored value is not touched here.
    try {
        onChanged(value);
    } catch (const std::exception &failure) {
        qCWarning(lcFoundation) << "selector change handler failed:" << failure.what();
    }
}

void MenuSelectorBase::moveFocus(int from, int step)
{
    const QList<QAbstractButton *> list = rows();
    if (list.isEmpty())
        return;
    const int last = static_cast<int>(list.size()) - 1;
    // The ends do not wrap: from the last of five rows, Down gives clamp(5, 0, 4) = 4 and the
    // focus stays where it is.
    const int target = std::clamp(from + step, 0, last);
    list.at(target)->setFocus(Qt::TabFocusReason);
    if (_scroll)
        _scroll->ensureWidgetVisible(list.at(target), 0, 0);
}

bool MenuSelectorBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *row = qobject_cast<QAbstractButton *>(watched);
        // Anything that is not one of the current rows gets -1 and is passed on to the base class.
        const qsizetype position = row ? rows().indexOf(row) : -1;
        if (position >= 0) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int at = static_cast<int>(position);
            switch (key->key()) {
            case Qt::Key_Down:
                moveFocus(at, 1);
                return true;
            case Qt::Key_Up:
                moveFocus(at, -1);
                return true;
            case Qt::Key_Home:
                moveFocus(0, 0);
                return true;
            case Qt::Key_End:
                // A step of 0 goes straight to the given row. moveFocus() clamps the target, so a
                // position past the end is harmless.
                moveFocus(static_cast<int>(_rows.size()) - 1, 0);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                // Uses the stored item index, not the position on screen. Returning true keeps the
                // key from the button, which would otherwise handle Space itself and click a
                // second time.
                choose(row->property("menuSelectorIndex").toInt());
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // Tab leaves the menu rather than stepping through the rows; the closed handler
                // then gives the trigger the focus.
                closeMenu();
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MenuSelectorBase::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The trigger's size and shortened text are measured from the font, so they have to be worked
    // out again.
    if (event->type() == QEvent::FontChange)
        syncTrigger();
}

} // namespace quorvine::foundation
