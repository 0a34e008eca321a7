/*
 * Shows a button with the current year or month and, when pressed, opens a list of the values in
 * range just below it. The owner supplies the range and current value through setValues(), and the
 * kind fixed at construction decides the labels and object names. Each opening measures the
 * entries, builds a new row list, places it in the popup and scrolls to the current value.
 * Choosing a row closes the list and passes the number to the callback; the button text changes
 * only at the next setValues().
 */
#include "foundation/components/dates/calendar_dropdown.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/hover_focus.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/components/menus/app_menu_surface.h"
#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_palette.h"

#include <QFontMetricsF>
#include <QVBoxLayout>
#include <QtMath>

namespace quorvine::foundation {

namespace {

constexpr int listGap = 4;

AppTextStyle entryTextStyle(const AppMenuStyle &style)
{
    AppTextStyle text = style.naturalTextStyle();
    text.weight = 400;
    return text;
}

} // namespace

CalendarDropdown::CalendarDropdown(Kind kind, std::function<void(int)> onChosen, QWidget *parent)
    : QWidget(parent)
    , _kind(kind)
    , _onChosen(std::move(onChosen))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _button = AppButton::textButton(QString());
    // keyBase() reads _kind, which the initializer list has already set.
    _button->setObjectName(keyBase());
    _button->setToolTip(kind == Kind::Year ? QStringLiteral("选择年份") : QStringLiteral("选择月份"));
    AppButtonStyle style;
    style.minimumSize = QSize(28, 32);
    style.padding = QMargins(4, 0, 4, 0);
    AppTextStyle title;
    title.size = 16;
    title.weight = 500;
    style.textStyle = title;
    _button->setButtonStyle(style);
    _button->setOnPressed([this] {
        if (listOpen())
            closeList();
        else
            openList();
    });
    layout->addWidget(_button);

    _popup = new AnchoredPopup(_button);
    _popup->setObjectName(keyBase() + QStringLiteral("-popup"));
}

CalendarDropdown::~CalendarDropdown()
{
    // Closed while the button and the focus chain are whole, not from the
    // button's destruction.
    if (_popup)
        _popup->dismiss();
}

// Prefix shared by the object names of the button, popup, list and rows. Row names append the
// plain number, so March is "app-date-month-3" although its label reads "03".
QString CalendarDropdown::keyBase() const
{
    return _kind == Kind::Year ? QStringLiteral("app-date-year") : QStringLiteral("app-date-month");
}

QString CalendarDropdown::label(int value) const
{
    return _kind == Kind::Year ? QString::number(value) : QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

void CalendarDropdown::setValues(int smallest, int largest, int current)
{
    _smallest = smallest;
    _largest = largest;
    _current = current;
    _button->setText(label(current));
    // An empty range disables the button and also closes a list that is already open.
    _button->setEnabled(count() > 0);
    if (count() == 0)
        closeList();
}

// Centres the current value where possible and stops at both ends. With months 1 to 12 and 7
// visible rows, month 6 gives 6 - 1 - 3 = 2, while month 12 gives 8, which is limited to 5.
int CalendarDropdown::startRow() const
{
    const int visible = visibleRows();
    return std::clamp(_current - _smallest - visible / 2, 0, std::max(0, count() - visible));
}

bool CalendarDropdown::listOpen() const
{
    return _popup && _popup->isOpen();
}

void CalendarDropdown::openList()
{
    if (count() == 0 || !_popup)
        return;
    const AppMenuStyle menuStyle = AppMenuStyle::of(this);
    // The same text style serves for measuring and for drawing the entries, so the computed size
    // fits the text.
    const AppTextStyle text = entryTextStyle(menuStyle);
    // One layout of ten lines ("0000" ... "9999" or "00" ... "99") gives the
    // widest figure; it is dropped right after.
    QStringList lines;
    for (int digit = 0; digit <= 9; ++digit)
        lines.append(QString(_kind == Kind::Year ? 4 : 2, QChar(u'0' + digit)));
    int entryWidth = 0;
    int entryHeight = 0;
    {
        const QFontMetricsF metrics(text.font(font()));
        const QRectF bounds = metrics.boundingRect(QRectF(), Qt::AlignLeft, lines.join(QLatin1Char('\n')));
        // The added 24 and 8 are the horizontal and vertical item padding set below (12 + 12 and 4
        // + 4); change them together. A line spacing of 18.4 gives 19 + 8 = 27, raised to 32.
        entryWidth = qCeil(bounds.width()) + 24;
        entryHeight = std::max(32, qCeil(metrics.lineSpacing()) + 8);
    }

    AppButtonStyle itemStyle = menuStyle.itemStyle(false, text);
    const QColor hover = menuStyle.hoverBackground();
    // Keyboard focus gets the same background as hovering; a disabled entry stays transparent.
    itemStyle.background = StateColor([hover](const InteractionStates &states) -> QColor {
        return !states.disabled && (states.hovered || states.focused) ? hover : QColor(Qt::transparent);
    });
    itemStyle.padding = QMargins(12, 4, 12, 4);
    itemStyle.alignment = Qt::AlignCenter;
    itemStyle.minimumSize = QSize(0, 0);

    const QString base = keyBase();
    const QPointer<CalendarDropdown> self(this);
    auto factory = [itemStyle](QWidget *parent) -> QWidget * {
        auto *entry = AppButton::textButton(QString(), QStringLiteral("default"), parent);
        entry->setButtonStyle(itemStyle);
        HoverFocus::install(entry);
        return entry;
    };
    // Sets whatever depends on the index, while the factory sets what all rows share. The handler
    // captures the value itself, not the row.
    auto binder = [self, base](QWidget *row, int index) {
        if (!self)
            return;
        auto *entry = static_cast<AppButton *>(row);
        const int value = self->_smallest + index;
        entry->setObjectName(base + QStringLiteral("-%1").arg(value));
        entry->setText(self->label(value));
        entry->setOnPressed([self, value] {
            if (self)
                self->choose(value);
        });
    };
    // A fresh list, and so a fresh scroll position, for every opening.
    auto *list = new FixedRowList(entryHeight, factory, binder);
    list->setObjectName(base + QStringLiteral("-options"));
    const int visible = visibleRows();
    list->setFixedSize(entryWidth, visible * entryHeight);

    auto *surface = new AppMenuSurface;
    surface->setGraphicsEffect(nullptr);
    surface->setChild(list);
    surface->setFixedSize(list->size());
    _popup->setContent(surface);
    _list = list;
    list->setRowCount(count());
    // The offset is in pixels: start row 2 with 32-pixel entries gives 64.
    list->setOffset(startRow() * entryHeight);

    _popup->open();
    if (QWidget *host = _popup->parentWidget()) {
        const QRect anchor(_button->mapTo(host, QPoint(0, 0)), _button->size());
        const QSize size = surface->size();
        // Centres the list under the button with an 8-pixel margin at the host's sides.
        // QRect::center() rounds down for even widths, hence the + 1: a button at 100, 60 wide,
        // and a list 80 wide give 129 - 40 + 1 = 90. The inner max keeps the upper limit from
        // dropping below 8 in a narrow host, as std::clamp requires.
        const int left = std::clamp(anchor.center().x() - size.width() / 2 + 1, 8,
                                    std::max(8, host->width() - size.width() - 8));
        // QRect::bottom() is the last row inside the button, so + 1 reaches its edge before the
        // gap is added.
        _popup->setGeometry(QRect(QPoint(left, anchor.bottom() + 1 + listGap), size));
    }
    if (QWidget *entry = list->rowWidget(_current - _smallest))
        entry->setFocus(Qt::PopupFocusReason);
}

void CalendarDropdown::closeList()
{
    if (_popup)
        _popup->dismiss();
}

void CalendarDropdown::choose(int value)
{
    // The list closes before the callback runs, so the callback may call setValues() with a new
    // range.
    closeList();
    if (_onChosen)
        _onChosen(value);
}

} // namespace quorvine::foundation
