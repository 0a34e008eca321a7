/*
 * Shows the chosen entry of a list in a decorated frame and lets the user pick another from a
 * popup of rows. A press or key on the frame goes through requestMenu to openMenu, which builds
 * new rows from the entries. A click or key on a row ends in choose, which stores the index,
 * closes the menu and reports through picked. The entries, the selected index and the handler flag
 * are shared state; their setters end in refresh, which brings text, focus look, enabled state and
 * colours into line. Entries must be set before the index, which is checked against them.
 */
#include "foundation/components/fields/dropdown_field_base.h"

#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/components/menus/app_menu_surface.h"
#include "foundation/components/menus/menu_row.h"
#include "foundation/logging.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace quorvine::foundation {

namespace {

constexpr char32_t arrowDown = 0xe5c5; // arrow_drop_down
constexpr char32_t arrowUp = 0xe5c7;   // arrow_drop_up

// `top` composited over `bottom` (source over).
QColor compositeOver(const QColor &top, const QColor &bottom)
{
    const qreal a = top.alphaF();
    // The bottom colour counts only where the top lets it through. A red top at alpha 0.5 over
    // opaque black gives a = 0.5, b = 0.5, out = 1, and a red channel of (1 * 0.5 + 0 * 0.5) / 1 =
    // 0.5.
    const qreal b = bottom.alphaF() * (1 - a);
    const qreal out = a + b;
    // Two fully transparent colours would otherwise divide by zero in `channel`.
    if (out <= 0)
        return Qt::transparent;
    const auto channel = [&](qreal t, qreal u) { return (t * a + u * b) / out; };
    return QColor::fromRgbF(channel(top.redF(), bottom.redF()), channel(top.greenF(), bottom.greenF()),
                            channel(top.blueF(), bottom.blueF()), out);
}

// The field's text: the selected label on one line. It takes the keyboard
// focus for the field; presses go on to the frame, which opens the menu.
class DropdownDisplay final : public QLabel
{
public:
    explicit DropdownDisplay(QWidget *parent)
        : QLabel(parent)
    {
        setObjectName(QStringLiteral("dropdown-display"));
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::StrongFocus);
        // The text's width must not drive the layout: with Ignored the label takes the width it is
        // given, so a long entry is elided instead of widening the field.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    void setFullText(const QString &text)
    {
        // The uncut text is kept because `text()` may hold an elided version; after a resize to a
        // larger width the full label can be worked out again from here.
        _full = text;
        elide();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }
    // An ignored press travels to the parent widget, the InputDecorator, whose `pressed` signal
    // toggles the menu.
    void mousePressEvent(QMouseEvent *event) override { event->ignore(); }

private:
    void elide() { setText(fontMetrics().elidedText(_full, Qt::ElideRight, std::max(0, width()))); }

    QString _full;
};

// One row of the menu, drawn from its menu-item style.
class DropdownRow final : public MenuRow
{
public:
    DropdownRow(const DropdownEntryView &entry, AppButtonStyle style, QWidget *parent)
        : MenuRow(entry.label, std::move(style), parent)
    {
        setObjectName(QStringLiteral("dropdown-item"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(rowStyle().padding.value_or(QMargins(11, 5, 11, 5)));
        row->setSpacing(8);
        if (entry.leading) {
            // The factory may return null; the row is then laid out as if the entry had no leading
            // widget.
            if (QWidget *leading = entry.leading()) {
                // Without this the child would take the press itself and the row button would not
                // be clicked.
                leading->setAttribute(Qt::WA_TransparentForMouseEvents);
                row->addWidget(leading, 0, Qt::AlignVCenter);
            }
        }
        if (entry.labelWidget) {
            if (QWidget *label = entry.labelWidget()) {
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
                row->addWidget(label, 1, Qt::AlignVCenter);
                _customLabel = true;
            }
        }
        // The plain label is painted, not a widget, so a stretch fills its place. The layout then
        // holds two items with a leading widget and one without, which paintEvent uses to tell the
        // cases apart.
        if (!_customLabel)
            row->addStretch(1);
    }

    QSize sizeHint() const override
    {
        const QMargins padding = rowStyle().padding.value_or(QMargins(11, 5, 11, 5));
        QSize size = layout()->sizeHint();
        // The layout knows nothing of painted text, so its width and height are added by hand.
        // With the default padding and a 20 px font height the row is at least 20 + 5 + 5 = 30 px
        // high.
        if (!_customLabel) {
            const QFontMetrics metrics(textFont());
            size.rwidth() += metrics.horizontalAdvance(text());
            size.setHeight(std::max(size.height(), metrics.height() + padding.top() + padding.bottom()));
        }
        // The minimum is applied first and the maximum last, so the maximum wins where the two
        // conflict.
        if (rowStyle().minimumSize)
            size = size.expandedTo(*rowStyle().minimumSize);
        if (rowStyle().maximumSize)
            size = size.boundedTo(*rowStyle().maximumSize);
        return size;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor fill = background();
        if (fill.alpha() > 0)
            painter.fillRect(rect(), fill);
        if (_customLabel)
            return;
        const QMargins padding = rowStyle().padding.value_or(QMargins(11, 5, 11, 5));
        int left = padding.left();
        if (layout()->count() > 1) {
            // QRect::right() is the last pixel inside the rectangle, hence the + 1; the 8 repeats
            // the layout's spacing. A leading widget at x = 11 that is 20 px wide has right() =
            // 30, so the text starts at 39.
            if (QLayoutItem *first = layout()->itemAt(0); first && first->widget())
                left = first->widget()->geometry().right() + 1 + 8;
        }
        painter.setFont(textFont());
        painter.setPen(foreground());
        const QRect box = rect().adjusted(left, padding.top(), -padding.right(), -padding.bottom());
        const Qt::Alignment alignment = rowStyle().alignment.value_or(Qt::AlignLeft | Qt::AlignVCenter);
        painter.drawText(box, int(alignment) | Qt::TextSingleLine,
                         QFontMetrics(textFont()).elidedText(text(), Qt::ElideRight, box.width()));
    }

private:
    bool _customLabel = false;
};

// The rows in a scroll area whose preferred size is the rows' full size, so
// the popup can be sized before it opens and scrolls only when cut.
class MenuList final : public QScrollArea
{
public:
    explicit MenuList(QWidget *parent)
        : QScrollArea(parent)
        , _rows(new QWidget)
    {
        setObjectName(QStringLiteral("dropdown-menu"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The focus belongs to the rows, whose key presses the field filters; the scroll area must
        // not take it from them.
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        _rows->setAutoFillBackground(false);
        // The layout has to be on the widget before setWidget, as QScrollArea requires; a layout
        // added later would leave the rows invisible.
        _column = new QVBoxLayout(_rows);
        _column->setContentsMargins(4, 4, 4, 4);
        _column->setSpacing(0);
        setWidget(_rows);
        setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    }

    // Adding to the layout reparents the row to `_rows`. The field's eventFilter counts on this
    // nesting when it climbs from a row to its scroll area.
    void addRow(QWidget *row) { _column->addWidget(row); }
    // QScrollArea's own hint is capped, so the rows' hint is returned in full, plus the frame on
    // both sides.
    QSize sizeHint() const override { return _rows->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // A scroll bar only when the popup had to be cut to the room there is.
        setVerticalScrollBarPolicy(height() < sizeHint().height() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        QScrollArea::resizeEvent(event);
    }

private:
    QWidget *_rows;
    QVBoxLayout *_column;
};

} // namespace

DropdownFieldBase::DropdownFieldBase(int iconSize, std::optional<AppTextStyle> textStyle, QWidget *parent)
    : AppFormField(parent)
    , _iconSize(iconSize)
    , _textStyle(std::move(textStyle))
    , _display(new DropdownDisplay(this))
    , _arrow(new GlyphIcon(arrowDown, iconSize, Qt::black, this))
{
    setObjectName(QStringLiteral("app-dropdown-field"));
    // The decorator becomes the parent and owner of the display.
    decorator()->setInput(_display);
    // Keys that open the menu and changes of focus are caught in eventFilter, not in the display
    // class.
    _display->installEventFilter(this);
    watchFocus(_display);
    connect(decorator(), &InputDecorator::pressed, this, [this] {
        // Focus is taken before the menu is toggled, since openMenu moves it on to a row.
        if (!interactive())
            return;
        if (!_display->hasFocus())
            _display->setFocus(Qt::MouseFocusReason);
        if (menuOpen())
            closeMenu();
        else
            requestMenu();
    });
    // The display carries the field's object name, so a lookup by that name also finds the widget
    // that takes the focus; an empty name brings the default back.
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        _display->setObjectName(name.isEmpty() ? QStringLiteral("dropdown-display") : name);
    });
    WorkspaceAppearance::watch(this, [this] { restyle(); });
    // Puts the arrow in place and runs the first refresh. With no handler and no entries yet, the
    // field starts disabled.
    applyDecoration(InputDecoration{});
}

DropdownFieldBase::~DropdownFieldBase()
{
    // The popup lives in the navigator's overlay, outside this field: it must
    // not report its closing to a field that is half gone.
    if (_popup) {
        // `_popup` is a QPointer and reads null once the popup has been destroyed elsewhere, so it
        // is not deleted twice.
        disconnect(_popup, nullptr, this, nullptr);
        delete _popup;
    }
}

QString DropdownFieldBase::selectedLabel() const
{
    return _selected >= 0 && _selected < _entries.size() ? _entries.at(_selected).label : QString();
}

bool DropdownFieldBase::interactive() const
{
    // Both conditions are needed, and refresh turns the result into the enabled state. A field
    // with a handler but an empty list stays disabled.
    return _hasHandler && !_entries.isEmpty();
}

void DropdownFieldBase::applyDecoration(InputDecoration decoration)
{
    // The same `_arrow` pointer is passed on each call, so the decorator sees an unchanged icon
    // and keeps its box. A different pointer would make it delete the box and the arrow inside it.
    decoration.suffixIcon = _arrow;
    // With an icon size of 24 the box is 40 x 36.
    decoration.suffixIconBox = QSize(16 + _iconSize, _iconSize + 12);
    decorator()->setDecoration(std::move(decoration));
    refresh();
}

void DropdownFieldBase::setEntries(QList<DropdownEntryView> entries)
{
    _entries = std::move(entries);
    // The selection is an index, not a value: it survives if it still fits the new list, even if
    // another entry now stands there. With index 4 selected, a list of three entries resets it to
    // -1.
    if (_selected >= _entries.size())
        _selected = -1;
    // Open rows carry the indexes and styles of the old list, so they must not outlive it.
    closeMenu();
    refresh();
}

void DropdownFieldBase::setSelectedIndex(int index)
{
    // An index outside the list means no selection. This path neither calls picked nor marks the
    // value as chosen by the user; that happens in choose.
    _selected = index >= 0 && index < _entries.size() ? index : -1;
    refresh();
}

void DropdownFieldBase::setHasChangeHandler(bool has)
{
    _hasHandler = has;
    refresh();
}

// Builds a row's style in layers: the menu's item style, the entry's text style, its tint, then a
// few layout values of the entry. Other values in the entry's style, such as its background, are
// not taken over. `index` must be within the list.
AppButtonStyle DropdownFieldBase::entryStyle(int index, bool selected) const
{
    const AppMenuStyle menu = AppMenuStyle::of(this);
    const DropdownEntryView &entry = _entries.at(index);
    // The conditional yields a temporary optional, which the const reference keeps alive to the
    // end of the method.
    const std::optional<AppTextStyle> &own = entry.style ? entry.style->textStyle : std::nullopt;
    AppButtonStyle style = menu.itemStyle(selected, effectiveTextStyle());
    if (own) {
        // The entry's own text style on top, reduced so that it never brings
        // a colour or a line height into the menu.
        AppTextStyle merged = own->mergedOver(style.textStyle.value_or(AppTextStyle{}));
        // The weight is set aside because the reduction may change it, and is put back afterwards.
        const std::optional<int> weight = merged.weight;
        merged = menu.naturalTextStyle(merged);
        merged.weight = weight;
        style.textStyle = merged;
    }
    if (entry.tint.isValid() && style.background) {
        const StateColor base = *style.background;
        const QColor tint = entry.tint;
        // Base and tint are captured by value, as the style outlives this call and the entry list
        // can be replaced meanwhile. A disabled row shows the base without the tint.
        style.background = StateColor([base, tint](const InteractionStates &states) {
            const QColor under = base.resolve(states);
            return states.disabled ? under : compositeOver(tint, under);
        });
    }
    if (entry.style) {
        const AppButtonStyle &caller = *entry.style;
        if (caller.padding)
            style.padding = caller.padding;
        if (caller.minimumSize)
            style.minimumSize = caller.minimumSize;
        if (caller.maximumSize)
            style.maximumSize = caller.maximumSize;
        if (caller.alignment)
            style.alignment = caller.alignment;
        if (caller.iconSize)
            style.iconSize = caller.iconSize;
    }
    return style;
}

void DropdownFieldBase::setMenuOpenHook(std::function<void()> hook)
{
    _menuOpenHook = std::move(hook);
}

void DropdownFieldBase::requestMenu()
{
    if (!interactive() || menuOpen())
        return;
    if (_menuOpenHook) {
        // The owner decides whether and when the menu opens (openMenu).
        const std::function<void()> hook = _menuOpenHook;
        hook();
        return;
    }
    openMenu();
}

void DropdownFieldBase::openMenu()
{
    // Checked again here because the method is public and a hook may call it much later, when the
    // entries are gone or the menu is already open.
    if (!interactive() || menuOpen())
        return;
    if (!_popup) {
        // The popup is created on first use and reused for later openings, so its `closed` signal
        // is connected once. Only its content is rebuilt.
        _popup = new AnchoredPopup(decorator());
        AnchoredPopup::Placement placement;
        placement.gap = 4;
        placement.matchAnchorWidth = true;
        _popup->setPlacement(placement);
        _popup->setOutsideTap(AnchoredPopup::OutsideTap::Consume);
        // Clean-up hangs on the signal, so that it also runs when the popup closes without
        // closeMenu being called.
        connect(_popup, &AnchoredPopup::closed, this, [this] {
            _rows.clear();
            _arrow->setGlyph(arrowDown);
            emit menuClosed();
        });
    }
    // The menu is drawn in the appearance of the place the field is in,
    // although it lives in the navigator's overlay.
    auto *appearance = _popup->findChild<WorkspaceAppearance *>(QString(), Qt::FindDirectChildrenOnly);
    if (!appearance)
        appearance = new WorkspaceAppearance(_popup);
    appearance->setLight(WorkspaceAppearance::isLight(this));

    auto *surface = new AppMenuSurface;
    auto *list = new MenuList(surface);
    _rows.clear();
    for (int i = 0; i < _entries.size(); ++i) {
        auto *row = new DropdownRow(_entries.at(i), entryStyle(i, i == _selected), list);
        // This property marks the widget as a menu row for eventFilter and tells it which entry
        // the row stands for.
        row->setProperty("entryIndex", i);
        row->installEventFilter(this);
        // The captured index stays right while the menu is open, because setEntries closes it;
        // choose checks the range as well.
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        list->addRow(row);
        _rows.append(row);
    }
    surface->setChild(list);
    _popup->setContent(surface);
    _popup->open();
    _arrow->setGlyph(arrowUp);
    // The keyboard goes with the menu, starting at the selected entry.
    const int focusIndex = _selected >= 0 ? _selected : 0;
    // With entry 3 selected the focus goes to row 3; with no selection (-1) it goes to row 0.
    if (focusIndex < _rows.size() && _rows.at(focusIndex)) {
        // The popup is opened before this focus change: the display's FocusOut then finds
        // menuOpen() true and the frame keeps its focused look.
        _rows.at(focusIndex)->setFocus(Qt::PopupFocusReason);
        list->ensureWidgetVisible(_rows.at(focusIndex));
    }
    emit menuOpened();
}

void DropdownFieldBase::closeMenu()
{
    if (_popup)
        _popup->dismiss();
}

bool DropdownFieldBase::menuOpen() const
{
    return _popup && _popup->isOpen();
}

QList<QWidget *> DropdownFieldBase::menuRows() const
{
    QList<QWidget *> rows;
    for (const QPointer<QWidget> &row : _rows) {
        // Rows belong to the popup's content and may be destroyed before the list is cleared;
        // their QPointers are then null and are skipped.
        if (row)
            rows.append(row);
    }
    return rows;
}

void DropdownFieldBase::choose(int index)
{
    if (index < 0 || index >= _entries.size())
        return;
    _selected = index;
    _userChose = true;
    // The new state is stored, the menu closed and the text refreshed before the handler runs, so
    // picked sees the field as it will stay.
    closeMenu();
    refresh();
    // The owner may rebuild its form, and delete this field, in its handler.
    const QPointer<DropdownFieldBase> self(this);
    // A std::exception from the handler is logged and stops here instead of passing through Qt's
    // event dispatch. The choice stands and valueEdited still follows.
    try {
        picked(index);
    } catch (const std::exception &failure) {
        qCWarning(lcFoundation) << "dropdown change handler failed:" << failure.what();
    }
    // Nothing of this object may be touched if the handler deleted it.
    if (!self)
        return;
    valueEdited();
}

bool DropdownFieldBase::eventFilter(QObject *watched, QEvent *event)
{
    // When the focus moves from the display into the open menu the frame still counts as focused.
    // The event is not consumed, so the base class gets it too.
    if (watched == _display && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        decorator()->setFocused(event->type() == QEvent::FocusIn || menuOpen());
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == _display && interactive()) {
            const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_Space || key->key() == Qt::Key_Down || key->key() == Qt::Key_Up
                || key->key() == Qt::Key_F4;
            // Keypad and Alt are tolerated, other modifiers are not: Alt+Down opens the menu,
            // while Ctrl+Down goes on to the base class.
            if (opens && (key->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier)) == Qt::NoModifier) {
                requestMenu();
                return true;
            }
        }
        const QVariant entry = watched->property("entryIndex");
        if (entry.isValid()) {
            const int index = entry.toInt();
            const MenuRowKey action = menuRowKey(key->key(), index, static_cast<int>(_rows.size()));
            switch (action.action) {
            case MenuRowKey::Action::Choose:
                // The field may be gone after this call, so the filter returns without reading a
                // member.
                choose(index);
                return true;
            case MenuRowKey::Action::Close:
                closeMenu();
                return true;
            case MenuRowKey::Action::Focus:
                if (QWidget *target = _rows.at(action.row)) {
                    target->setFocus(Qt::TabFocusReason);
                    // The climb goes from the row to the rows' container, the viewport and the
                    // scroll area; the cast gives null if the nesting differs.
                    if (auto *list = qobject_cast<QScrollArea *>(target->parentWidget()->parentWidget()->parentWidget()))
                        list->ensureWidgetVisible(target);
                    return true;
                }
                break;
            case MenuRowKey::Action::None:
                break;
            }
        }
    }
    return AppFormField::eventFilter(watched, event);
}

void DropdownFieldBase::refresh()
{
    // The cast holds because the constructor creates `_display` as a DropdownDisplay and nothing
    // reassigns it.
    static_cast<DropdownDisplay *>(_display)->setFullText(selectedLabel());
    decorator()->setEmpty(_selected < 0);
    decorator()->setFocused(_display->hasFocus() || menuOpen());
    // Must come before restyle, which picks its colours by isEnabled().
    setEnabled(interactive());
    restyle();
}

AppTextStyle DropdownFieldBase::effectiveTextStyle() const
{
    // A style given by the caller replaces the default as a whole; values it leaves unset are not
    // filled in from the theme here.
    if (_textStyle)
        return *_textStyle;
    // The theme's medium title style: the toolkit's 16 px at weight 500.
    const Theme &theme = AppPalette::of(this);
    AppTextStyle titleMedium;
    titleMedium.family = theme.fontFamily;
    titleMedium.size = 16;
    titleMedium.weight = 500;
    titleMedium.color = theme.textColor;
    return titleMedium;
}

void DropdownFieldBase::restyle()
{
    const Theme &theme = AppPalette::of(this);
    const AppTextStyle style = effectiveTextStyle();
    _display->setFont(style.font(font()));
    QPalette palette = _display->palette();
    // A colour in the text style applies only while the field is enabled; the disabled colour
    // comes from the theme alone.
    palette.setColor(QPalette::WindowText, isEnabled() ? style.color.value_or(theme.textColor)
                                                       : withOpacity(theme.colors.onSurface, 0.38));
    _display->setPalette(palette);
    _arrow->setColor(AppMenuStyle::of(this).chevronColor(isEnabled()));
}

} // namespace quorvine::foundation
