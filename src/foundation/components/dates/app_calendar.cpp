/*
 * Shows one month as a grid with its navigation, drawn from the options alone. A step, a drop-down
 * or a day only calls back with a date; the display changes when the owner answers through
 * setOptions, which runs sync. That sets the navigation, fills or hides the cells, then restyles
 * and places them. A theme change needs only the restyle, a change of text scale the whole sync.
 */
#include "foundation/components/dates/app_calendar.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/boxed_icon_button.h"
#include "foundation/components/dates/calendar_dropdown.h"
#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::foundation {

namespace {

constexpr int navigationHeight = 32;
constexpr int navigationGap = 4;
// Equals the weekday row and six weeks: 32 + 6 * 36 = 248. The three values have to change
// together.
constexpr int dayAreaHeight = 248;
constexpr int weekdayHeight = 32;
constexpr int rowHeight = 36;
constexpr int cellSize = 32;
// Six weeks of seven days. The longest month needs 6 leading blanks and 31 days, 37 cells, so the
// grid always has room.
constexpr int cellCount = 42;
constexpr char32_t doubleLeft = 0xeac3;
constexpr char32_t doubleRight = 0xeac9;
constexpr char32_t singleLeft = 0xe5cb;
constexpr char32_t singleRight = 0xe5cc;

// Calls back when resized, so the grid follows the width its layout gives it.
class DayArea final : public QWidget
{
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (onResize)
            onResize();
    }
};

QDate firstOfMonth(int year, int month)
{
    // Normalises a month outside 1 to 12 across year ends.
    const int zeroBased = year * 12 + (month - 1);
    // Integer division cuts towards zero, so a negative count is shifted by 11 to round down: -1
    // gives (-1 - 11) / 12 = -1, and the month becomes -1 + 12 + 1 = 12.
    const int normalisedYear = zeroBased >= 0 ? zeroBased / 12 : (zeroBased - 11) / 12;
    return QDate(normalisedYear, zeroBased - normalisedYear * 12 + 1, 1);
}

AppButton *stepButton(char32_t glyph, const QString &key, const QString &tooltip)
{
    AppButton *button = boxedIconButton(glyph, 32, 20, tooltip);
    button->setObjectName(key);
    return button;
}

} // namespace

QDate clampCalendarDate(QDate date, QDate first, QDate last)
{
    if (date < first)
        return first;
    if (date > last)
        return last;
    return date;
}

QDateTime clampCalendarDate(const QDateTime &date, const QDateTime &first, const QDateTime &last)
{
    // Only the days are compared, so a time on the last day that is later than the limit's own
    // time comes back unchanged.
    const QDate day = date.date();
    if (day < first.date())
        return QDateTime(first.date(), QTime(0, 0), date.timeSpec());
    if (day > last.date())
        return QDateTime(last.date(), QTime(0, 0), date.timeSpec());
    return date;
}

AppButtonStyle calendarCellStyle(const Theme &theme, bool selected, bool today)
{
    const QColor onSurface = theme.colors.onSurface;
    const QColor primary = theme.colors.primary;
    // Selection wins over today: a selected today gets the filled look without the border.
    const QColor ink = selected ? theme.colors.onPrimary : today ? primary : onSurface;
    const bool marked = today && !selected;
    AppButtonStyle style;
    // The colours are captured by value, so the style keeps no reference to the theme and must be
    // built again when the theme changes.
    style.foreground = StateColor([ink, onSurface](const InteractionStates &states) {
        return states.disabled ? withOpacity(onSurface, 0.3) : ink;
    });
    style.background = StateColor(selected ? primary : QColor(Qt::transparent));
    style.border = StateColor(marked ? withOpacity(primary, 0.6) : QColor(Qt::transparent));
    style.borderWidth = marked ? 1 : 0;
    style.cornerRadius = 6;
    style.pill = false;
    style.padding = QMargins();
    // A set zero replaces the button's computed minimum, which an unset property would leave in
    // force.
    style.minimumSize = QSize(0, 0);
    AppTextStyle text;
    text.size = 14;
    text.weight = 500;
    style.textStyle = text;
    return style;
}

void applyCalendarCaptionStyle(QLabel *label, const Theme &theme)
{
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, theme.colors.onSurfaceVariant);
    label->setPalette(colours);
}

int calendarHeight(double scale)
{
    // Only the day area grows with the text: at scale 1.5 the height is 372 + 32 + 4 = 408. The
    // sum must match what the constructor and layoutDays build.
    return qRound(dayAreaHeight * scale) + navigationHeight + navigationGap;
}

double calendarTextScale()
{
    return std::clamp(UiMetrics::scale(), 1.0, 2.0);
}

AppCalendar::AppCalendar(AppCalendarOptions options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("app-calendar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(navigationGap);

    auto *navigation = new QWidget;
    navigation->setFixedHeight(navigationHeight);
    auto *row = new QHBoxLayout(navigation);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _previousYear = stepButton(doubleLeft, QStringLiteral("app-date-previous-year"), QStringLiteral("上一年"));
    _previousMonth = stepButton(singleLeft, QStringLiteral("app-date-previous-month"), QStringLiteral("上个月"));
    _nextMonth = stepButton(singleRight, QStringLiteral("app-date-next-month"), QStringLiteral("下个月"));
    _nextYear = stepButton(doubleRight, QStringLiteral("app-date-next-year"), QStringLiteral("下一年"));
    // A year is a step of twelve months, so both kinds share one path; stepEnabled tells them
    // apart by the number.
    _previousYear->setOnPressed([this] { step(-12); });
    _previousMonth->setOnPressed([this] { step(-1); });
    _nextMonth->setOnPressed([this] { step(1); });
    _nextYear->setOnPressed([this] { step(12); });
    // A drop-down supplies one part of the date. The other is read from the options when the
    // choice is made, so it belongs to the month shown at that moment.
    _year = new CalendarDropdown(CalendarDropdown::Kind::Year, [this](int year) {
        navigate(year, _options.selectedDate.month());
    });
    _month = new CalendarDropdown(CalendarDropdown::Kind::Month, [this](int month) {
        navigate(_options.selectedDate.year(), month);
    });
    auto *dash = new QLabel(QStringLiteral(" - "));
    dash->setTextFormat(Qt::PlainText);
    row->addWidget(_previousYear);
    row->addWidget(_previousMonth);
    row->addStretch(1);
    row->addWidget(_year);
    row->addWidget(dash);
    row->addWidget(_month);
    row->addStretch(1);
    row->addWidget(_nextMonth);
    row->addWidget(_nextYear);
    column->addWidget(navigation);

    auto *days = new DayArea;
    days->onResize = [this] { layoutDays(); };
    _dayArea = days;
    static const QStringList names{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                   QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                   QStringLiteral("日")};
    for (const QString &name : names) {
        auto *label = new QLabel(name, _dayArea);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        _weekdays.append(label);
    }
    // The cells are made once and reused for each month shown. layoutDays indexes all of them, so
    // they must exist before the first layout.
    for (int index = 0; index < cellCount; ++index) {
        auto *cell = AppButton::textButton(QString(), QStringLiteral("default"), _dayArea);
        cell->setCheckable(true);
        _cells.append(cell);
    }
    column->addWidget(_dayArea);
    column->addStretch(1);

    WorkspaceAppearance::watch(this, [this] { restyleDays(); });
    connect(&UiMetrics::instance(), &UiMetrics::changed, this, [this] { sync(); });
    sync();
}

void AppCalendar::setOptions(AppCalendarOptions options)
{
    _options = std::move(options);
    sync();
}

QDate AppCalendar::navigateTarget(QDate selected, QDate first, QDate last, int year, int month)
{
    const QDate target = firstOfMonth(year, month);
    // The 31st taken to February 2024 becomes the 29th. The range is applied afterwards, so the
    // proposal can still move to another day or month.
    const int day = std::clamp(selected.isValid() ? selected.day() : 1, 1, target.daysInMonth());
    return clampCalendarDate(QDate(target.year(), target.month(), day), first, last);
}

bool AppCalendar::stepEnabled(QDate shown, int months, QDate first, QDate last)
{
    if (!shown.isValid() || !first.isValid() || !last.isValid() || first > last)
        return false;
    const QDate target = firstOfMonth(shown.year(), shown.month() + months);
    // A year step compares years only, because navigateTarget clamps the result: with a last day
    // of 10 March 2025, a step on from June 2024 is allowed and lands on 10 March 2025.
    if (months == 12 || months == -12)
        return target.year() >= first.year() && target.year() <= last.year();
    const QDate lastOfTarget(target.year(), target.month(), target.daysInMonth());
    // A month step needs at least one day of the target month inside the range: a last day of 1
    // July still opens July.
    return !(lastOfTarget < first) && !(target > last);
}

int AppCalendar::leadingBlanks(QDate date)
{
    // Qt numbers the weekdays from Monday 1 to Sunday 7. 1 May 2024 is a Wednesday, so that month
    // starts after 3 - 1 = 2 blanks.
    return QDate(date.year(), date.month(), 1).dayOfWeek() - 1;
}

AppButton *AppCalendar::dayCell(int day) const
{
    const QDate shown = _options.selectedDate;
    if (!shown.isValid() || day < 1 || day > shown.daysInMonth())
        return nullptr;
    // The inverse of the placement in sync: with two blanks, day 1 is cell 2 + 1 - 1 = 2.
    return _cells.value(leadingBlanks(shown) + day - 1, nullptr);
}

void AppCalendar::step(int months)
{
    const QDate shown = _options.selectedDate;
    if (!stepEnabled(shown, months, _options.firstDate, _options.lastDate))
        return;
    const QDate target = firstOfMonth(shown.year(), shown.month() + months);
    navigate(target.year(), target.month());
}

void AppCalendar::navigate(int year, int month)
{
    const QDate candidate = navigateTarget(_options.selectedDate, _options.firstDate, _options.lastDate, year, month);
    // The owner answers by passing new options, which rebuilds this calendar.
    if (_options.onNavigated)
        _options.onNavigated(candidate);
}

void AppCalendar::sync()
{
    const QDate shown = _options.selectedDate;
    const QDate first = _options.firstDate;
    const QDate last = _options.lastDate;
    // Reversed or invalid bounds count as no range: the steps and all days are disabled and the
    // drop-downs get no values.
    const bool ordered = first.isValid() && last.isValid() && !(first > last);
    _previousYear->setEnabled(stepEnabled(shown, -12, first, last));
    _previousMonth->setEnabled(stepEnabled(shown, -1, first, last));
    _nextMonth->setEnabled(stepEnabled(shown, 1, first, last));
    _nextYear->setEnabled(stepEnabled(shown, 12, first, last));

    if (ordered && shown.isValid()) {
        _year->setValues(first.year(), last.year(), shown.year());
        // The month list is cut only in the end years. For a range from 15 March 2024 to 10 June
        // 2025, the year 2024 offers 3 to 12 and 2025 offers 1 to 6.
        const int fromMonth = shown.year() == first.year() ? first.month() : 1;
        const int toMonth = shown.year() == last.year() ? last.month() : 12;
        _month->setValues(fromMonth, toMonth, shown.month());
    } else {
        // From 1 to 0 is an empty range, while the part shown is still passed on if there is one.
        _year->setValues(1, 0, shown.isValid() ? shown.year() : 0);
        _month->setValues(1, 0, shown.isValid() ? shown.month() : 0);
    }

    const int blanks = shown.isValid() ? leadingBlanks(shown) : 0;
    const int days = shown.isValid() ? shown.daysInMonth() : 0;
    for (int index = 0; index < cellCount; ++index) {
        AppButton *cell = _cells.at(index);
        const int day = index - blanks + 1;
        if (day < 1 || day > days) {
            // Without its name, a cell left over from a longer month can't be found as a day of
            // this one.
            cell->setObjectName(QString());
            cell->hide();
            continue;
        }
        const QDate date(shown.year(), shown.month(), day);
        cell->setObjectName(QStringLiteral("app-date-day-%1").arg(day));
        cell->setText(QString::number(day));
        cell->setAccessibleName(QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(day));
        const bool enabled = ordered && !(date < first) && !(date > last);
        // The cell served another date before, so its action is replaced together with its text.
        cell->setOnPressed([this, date] {
            if (_options.onSelected)
                _options.onSelected(date);
        });
        // Has to follow setOnPressed, which enables the button and would open days outside the
        // range.
        cell->setEnabled(enabled);
        // A click toggles a checkable button by itself, so the mark is set again from the options.
        cell->setChecked(_options.showSelection && date == shown);
        cell->show();
    }
    // The restyle skips hidden cells, so it must come after the loop has shown this month's.
    restyleDays();
    layoutDays();
}

void AppCalendar::restyleDays()
{
    const Theme &theme = AppPalette::of(this);
    const double scale = calendarTextScale();
    for (QLabel *label : std::as_const(_weekdays))
        applyCalendarCaptionStyle(label, theme);
    const QDate shown = _options.selectedDate;
    const int blanks = shown.isValid() ? leadingBlanks(shown) : 0;
    for (int index = 0; index < cellCount; ++index) {
        AppButton *cell = _cells.at(index);
        // isHidden asks about the cell itself. isVisible would be false for every cell while the
        // calendar is not yet on screen, and none would be styled.
        if (cell->isHidden())
            continue;
        const QDate date(shown.year(), shown.month(), index - blanks + 1);
        const bool selected = _options.showSelection && date == shown;
        const bool today = _options.showSelection && date == _options.today;
        cell->setButtonStyle(calendarCellStyle(theme, selected, today));
        const int side = qRound(cellSize * scale);
        cell->setFixedSize(side, side);
    }
}

void AppCalendar::layoutDays()
{
    const double scale = calendarTextScale();
    // Also reached from the resize callback; setting the same height again causes no further
    // resize.
    _dayArea->setFixedHeight(qRound(dayAreaHeight * scale));
    const int width = _dayArea->width();
    const qreal column = width / 7.0;
    const int header = qRound(weekdayHeight * scale);
    const int row = qRound(rowHeight * scale);
    const int side = qRound(cellSize * scale);
    // Both edges are rounded and then subtracted, so neighbours meet without gaps: at a width of
    // 100 the edges 0, 14 and 29 give labels 14 and 15 wide.
    for (int index = 0; index < _weekdays.size(); ++index)
        _weekdays.at(index)->setGeometry(qRound(index * column), 0, qRound((index + 1) * column) - qRound(index * column),
                                         header);
    for (int index = 0; index < cellCount; ++index) {
        // Centres the cell in its column and row. At width 280 and scale 1, cell 9 is in column 2
        // and row 1: x = 80 + 4 = 84, y = 32 + 36 + 2 = 70.
        const int x = qRound((index % 7) * column + (column - side) / 2);
        const int y = header + (index / 7) * row + (row - side) / 2;
        _cells.at(index)->setGeometry(x, y, side, side);
    }
}

void AppCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutDays();
}

} // namespace quorvine::foundation
