/*
 * Lets the operator choose a day, a time or both in a dialog and hands the result to a waiting
 * coroutine or a handler. The day, the three time fields and the no-date choice are the whole
 * selection: handlers change it, keep the time under the limit and call sync, which passes it to
 * the child widgets. computeBounds must run before clampSelection, and both before sync. relayout
 * arranges the parts for the mode and the available width, which the event methods take from the
 * dialog's route.
 */
#include "foundation/components/dates/app_date_time_picker_dialog.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/app_calendar.h"
#include "foundation/components/dates/time_column.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>

namespace quorvine::foundation {

namespace {

// event and eventFilter subtract this inset twice from the route's width, so it has to be the one
// given to the dialog settings.
constexpr int dialogInsetHorizontal = 16;
constexpr int dialogInsetVertical = 24;
constexpr int cornerRadius = 8;
constexpr int narrowTimesHeight = 200;

// The widest range, used where the options set no bound. Both years have four digits, which is the
// width the summary pads to.
const QDate earliestDay(1000, 1, 1);
const QDate latestDay(9999, 12, 31);

QString two(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QWidget *divider()
{
    auto *line = new QWidget;
    // The line is nothing but its own background, filled with the palette's Window colour that
    // restyle sets.
    line->setAutoFillBackground(true);
    return line;
}

} // namespace

QCoro::Task<std::optional<QDateTime>> showAppDateTimePicker(QWidget *context, AppDateTimePickerOptions options)
{
    // Without a handler, confirm closes the dialog with the plain date-time, which is the type
    // awaited here. A handler from the caller would take that path away.
    options.onConfirm = {};
    auto *dialog = new AppDateTimePickerDialog(std::move(options));
    AppDialogSettings settings;
    settings.key = QStringLiteral("app-date-time-dialog-route");
    settings.insets = QMargins(dialogInsetHorizontal, dialogInsetVertical, dialogInsetHorizontal, dialogInsetVertical);
    auto waiting = showAppDialog<QDateTime>(context, dialog, std::move(settings));
    std::optional<QDateTime> value = co_await std::move(waiting);
    co_return value;
}

QCoro::Task<std::optional<AppDateTimeChoice>> showAppDateTimeChoice(QWidget *context, AppDateTimePickerOptions options)
{
    auto *dialog = new AppDateTimePickerDialog(std::move(options));
    // The dialog stores the handler below, which may be called while the dialog is going away, so
    // it holds only a weak pointer.
    const QPointer<AppDateTimePickerDialog> guard(dialog);
    // Replaces a handler from the options. A no-date choice travels as an empty optional inside a
    // present AppDateTimeChoice, which keeps it apart from a dialog that returned no choice at
    // all.
    dialog->setOnConfirm([guard](std::optional<QDateTime> value) {
        if (guard)
            closeAppDialog(guard, QVariant::fromValue(AppDateTimeChoice{value}));
    });
    AppDialogSettings settings;
    settings.key = QStringLiteral("app-date-time-dialog-route");
    settings.insets = QMargins(dialogInsetHorizontal, dialogInsetVertical, dialogInsetHorizontal, dialogInsetVertical);
    auto waiting = showAppDialog<AppDateTimeChoice>(context, dialog, std::move(settings));
    std::optional<AppDateTimeChoice> choice = co_await std::move(waiting);
    co_return choice;
}

AppDateTimePickerDialog::AppDateTimePickerDialog(AppDateTimePickerOptions options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("app-date-time-dialog"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so only vertical scrolling is left.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    outer->addWidget(_scroll);

    _content = new QWidget;
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header is built once, from the title given at construction.
    if (!_options.headerTitle.isEmpty()) {
        const QPointer<AppDateTimePickerDialog> self(this);
        _header = new AppDialogHeader(_options.headerTitle, [self] {
            if (self)
                closeAppDialog(self);
        });
        _header->setContentsMargins(16, 8, 8, 0);
        column->addWidget(_header);
    }

    _body = new QWidget;
    _body->setObjectName(QStringLiteral("app-date-time-body"));
    _bodyLayout = new QBoxLayout(QBoxLayout::LeftToRight, _body);
    _bodyLayout->setContentsMargins(12, 12, 12, 8);
    _bodyLayout->setSpacing(0);
    // The label, calendar, divider and time columns are children of the body from the start.
    // relayout leaves some of them out of the layout, and without a parent those would have no
    // owner and would open as windows of their own.
    _empty = new QLabel(QStringLiteral("没有可选日期"), _body);
    _empty->setObjectName(QStringLiteral("app-date-time-empty"));
    _empty->setTextFormat(Qt::PlainText);
    _empty->setAlignment(Qt::AlignCenter);

    AppCalendarOptions calendar;
    // Starts with empty options; the sync at the end of the constructor supplies the real ones,
    // once the bounds are known.
    _calendar = new AppCalendar(calendar, _body);
    _divider = divider();
    _divider->setParent(_body);
    _times = new QWidget(_body);
    auto *timeRow = new QHBoxLayout(_times);
    timeRow->setContentsMargins(0, 0, 0, 0);
    timeRow->setSpacing(0);
    const QPointer<AppDateTimePickerDialog> self(this);
    // The order hour, minute, second is fixed: sync addresses the columns by index. They ask
    // whether a row is enabled through a callback, so the limit is judged against the current
    // selection.
    _columns.append(new TimeColumn(
        QStringLiteral("hour"), QStringLiteral("时"), 24, [self](int row) { return self && self->hourEnabled(row); },
        [self](int row) {
            if (self)
                self->chooseHour(row);
        }));
    _columns.append(new TimeColumn(
        QStringLiteral("minute"), QStringLiteral("分"), 60,
        [self](int row) { return self && self->minuteEnabled(row); },
        [self](int row) {
            if (self)
                self->chooseMinute(row);
        }));
    _columns.append(new TimeColumn(
        QStringLiteral("second"), QStringLiteral("秒"), 60,
        [self](int row) { return self && self->secondEnabled(row); },
        [self](int row) {
            if (self)
                self->chooseSecond(row);
        }));
    for (qsizetype index = 0; index < _columns.size(); ++index) {
        if (index > 0) {
            QWidget *line = divider();
            line->setObjectName(QStringLiteral("app-date-time-column-divider"));
            line->setFixedWidth(1);
            timeRow->addWidget(line);
        }
        timeRow->addWidget(_columns.at(index));
    }
    column->addWidget(_body, 0, Qt::AlignHCenter);

    QWidget *line = divider();
    line->setObjectName(QStringLiteral("app-date-time-footer-divider"));
    line->setFixedHeight(1);
    column->addWidget(line);

    auto *footer = new QWidget;
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 10, 12, 10);
    footerRow->setSpacing(10);
    _chips = new QWidget;
    _chipLayout = new FlowLayout(_chips, 9, 8);
    _chipLayout->setCrossAlignment(FlowLayout::CrossAlignment::Center);
    _summary = new QLabel;
    _summary->setObjectName(QStringLiteral("app-date-time-summary"));
    _summary->setTextFormat(Qt::PlainText);
    // Needs the chip layout and the summary label, which it puts behind the buttons.
    rebuildShortcuts();
    footerRow->addWidget(_chips, 1);
    _confirm = new AppButton(_options.confirmLabel);
    _confirm->setObjectName(QStringLiteral("app-date-time-confirm"));
    _confirm->setRound(true);
    _confirm->setOnPressed([self] {
        if (self)
            self->confirm();
    });
    footerRow->addWidget(_confirm, 0, Qt::AlignVCenter);
    column->addWidget(footer);
    column->addStretch(1);

    _scroll->setWidget(_content);
    // QScrollArea::setWidget turns this fill on, so it can be turned off only afterwards.
    // Otherwise it would cover the rounded background that paintEvent draws.
    _content->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);

    // Comes first because it also sets today, the day selected when the options bring no initial
    // value.
    computeBounds();
    _date = _options.initial ? _options.initial->date() : _today;
    // In date mode the initial time of day is left out, and the time fields keep their starting
    // values.
    if (_options.initial && _options.mode != AppDateTimePickerMode::date) {
        const QTime time = _options.initial->time();
        _hour = time.hour();
        _minute = time.minute();
        _second = time.second();
    }
    clampSelection();

    WorkspaceAppearance::watch(this, [this] { restyle(); });
    connect(&UiMetrics::instance(), &UiMetrics::changed, this, [this] { relayout(); });
    restyle();
    relayout();
    sync();
}

void AppDateTimePickerDialog::rebuildShortcuts()
{
    // Each button leaves the layout before it is deleted, so the layout keeps no item for a widget
    // that is gone.
    for (AppButton *button : std::as_const(_shortcutButtons)) {
        _chipLayout->removeWidget(button);
        delete button;
    }
    _shortcutButtons.clear();
    // The summary follows the shortcuts in the same wrapping group.
    _chipLayout->removeWidget(_summary);
    const QPointer<AppDateTimePickerDialog> self(this);
    for (const AppDateShortcut &shortcut : std::as_const(_options.shortcuts)) {
        auto *button = new AppButton(shortcut.label);
        button->setObjectName(QStringLiteral("app-date-shortcut-") + shortcut.label);
        button->setPlain(true);
        button->setRound(true);
        button->setCheckable(true);
        AppButtonStyle style;
        style.minimumSize = QSize(48, 32);
        style.padding = QMargins(10, 0, 10, 0);
        button->setButtonStyle(style);
        // The action keeps a copy of the label and looks the shortcut up when pressed, so it holds
        // no reference into the options.
        const QString label = shortcut.label;
        button->setOnPressed([self, label] {
            if (self)
                self->pressShortcut(label);
        });
        _chipLayout->addWidget(button);
        // Appended in the order of the options, because sync pairs buttons and shortcuts by index.
        _shortcutButtons.append(button);
    }
    _chipLayout->addWidget(_summary);
}

void AppDateTimePickerDialog::setOptions(AppDateTimePickerOptions options)
{
    // A handler set earlier survives new options that carry none.
    const std::function<void(std::optional<QDateTime>)> onConfirm = _options.onConfirm;
    _options = std::move(options);
    if (!_options.onConfirm)
        _options.onConfirm = onConfirm;
    _confirm->setText(_options.confirmLabel);
    rebuildShortcuts();
    computeBounds();
    // The initial value of the new options is not read: the current selection stays and is only
    // pulled into the new bounds.
    clampSelection();
    // Checked against the new options. A choice whose shortcut is gone or no longer visible is
    // dropped, so it can't return when later options bring the same label back.
    if (_noDateChoice && !noDateInForce())
        _noDateChoice.reset();
    relayout();
    sync();
}

void AppDateTimePickerDialog::setOnConfirm(std::function<void(std::optional<QDateTime>)> onConfirm)
{
    _options.onConfirm = std::move(onConfirm);
}

void AppDateTimePickerDialog::computeBounds()
{
    // The bounds start wide and each rule only narrows them. With today 10 May, a first date of 1
    // May, the range from today on and a limit of 20 May, the days run from 10 to 20 May. A limit
    // before today makes the bounds cross, which leaves no day to choose.
    _today = _options.now.date();
    _first = _options.firstDate ? _options.firstDate->date() : earliestDay;
    _last = latestDay;
    if (_options.range == AppDateRange::onOrAfterToday && _first < _today)
        _first = _today;
    if (_options.range == AppDateRange::onOrBeforeToday && _last > _today)
        _last = _today;
    if (_options.max && _last > _options.max->date())
        _last = _options.max->date();
}

void AppDateTimePickerDialog::clampSelection()
{
    // The day is settled before the time, because clampTime compares the complete date-time with
    // the limit.
    if (hasDates())
        _date = clampCalendarDate(_date, _first, _last);
    clampTime();
}

void AppDateTimePickerDialog::clampTime()
{
    if (!_options.max)
        return;
    // The limit's date and time digits are taken over as UTC, just as currentValue labels its own.
    // The comparison is then between the digits shown, without zone shifts or daylight-saving
    // gaps.
    const QDateTime max(_options.max->date(), _options.max->time(), Qt::UTC);
    if (currentValue() > max) {
        // The three fields together: 13:45 pulled to a 14:30:20 limit is
        // 14:30:20, not 14:30:45.
        _hour = max.time().hour();
        _minute = max.time().minute();
        _second = max.time().second();
    }
}

QDateTime AppDateTimePickerDialog::currentValue() const
{
    // UTC is only a label for the wall-clock digits, under which every time of day exists exactly
    // once.
    return QDateTime(_date, QTime(_hour, _minute, _second), Qt::UTC);
}

bool AppDateTimePickerDialog::onMaxDay() const
{
    return _options.max && _date == _options.max->date();
}

bool AppDateTimePickerDialog::hourEnabled(int hour) const
{
    // The limit's own hour stays open even when the current minute lies past the limit, since
    // chooseHour then pulls the time back.
    return !onMaxDay() || hour <= _options.max->time().hour();
}

bool AppDateTimePickerDialog::minuteEnabled(int minute) const
{
    if (!onMaxDay())
        return true;
    const QTime max = _options.max->time();
    // With a limit of 14:30, minute 45 is open at 13 hours and closed at 14.
    return _hour < max.hour() || minute <= max.minute();
}

bool AppDateTimePickerDialog::secondEnabled(int second) const
{
    if (!onMaxDay())
        return true;
    const QTime max = _options.max->time();
    // clampTime keeps the hour and minute from passing the limit on its day, so when neither is
    // below it both are equal and the seconds decide.
    return _hour < max.hour() || _minute < max.minute() || second <= max.second();
}

QList<AppDateShortcut> AppDateTimePickerDialog::visibleShortcuts() const
{
    QList<AppDateShortcut> visible;
    // Shortcuts belong to date mode, so in the other modes a no-date choice can't be in force
    // either.
    if (!hasDates() || _options.mode != AppDateTimePickerMode::date)
        return visible;
    for (const AppDateShortcut &shortcut : _options.shortcuts) {
        // No end date makes sense only while days after today can be chosen.
        if (shortcut.date || _last > _today)
            visible.append(shortcut);
    }
    return visible;
}

bool AppDateTimePickerDialog::noDateInForce() const
{
    if (!_noDateChoice)
        return false;
    const QList<AppDateShortcut> visible = visibleShortcuts();
    // The stored label counts only while an undated shortcut of that name is visible, so a hidden
    // one can't turn the result into no date.
    return std::any_of(visible.begin(), visible.end(), [this](const AppDateShortcut &shortcut) {
        return shortcut.label == *_noDateChoice && !shortcut.date;
    });
}

QString AppDateTimePickerDialog::summary() const
{
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(_date.year(), 4, 10, QLatin1Char('0'))
                             .arg(two(_date.month()), two(_date.day()));
    const QString time = QStringLiteral("%1:%2:%3").arg(two(_hour), two(_minute), two(_second));
    switch (_options.mode) {
    case AppDateTimePickerMode::date:
        return date;
    case AppDateTimePickerMode::time:
        return time;
    case AppDateTimePickerMode::dateTime:
        break;
    }
    return date + QLatin1Char(' ') + time;
}

bool AppDateTimePickerDialog::summaryShown() const
{
    return hasDates() && _options.showSummary && !noDateInForce();
}

void AppDateTimePickerDialog::selectDay(QDate day)
{
    // Tapping a day is a definite choice and ends no date.
    _noDateChoice.reset();
    _date = day;
    clampTime();
    sync();
}

void AppDateTimePickerDialog::navigateTo(QDate day)
{
    // A no-date choice stays in force here, unlike in selectDay: turning the pages of the calendar
    // moves the day underneath without choosing it.
    _date = day;
    clampTime();
    sync();
}

void AppDateTimePickerDialog::chooseHour(int hour)
{
    if (!hourEnabled(hour))
        return;
    _hour = hour;
    // The new hour may be the limit's own, where the minute kept from before can be too late.
    clampTime();
    sync();
}

void AppDateTimePickerDialog::chooseMinute(int minute)
{
    if (!minuteEnabled(minute))
        return;
    _minute = minute;
    // With a limit of 14:30:20, choosing minute 30 at 14:29:45 gives 14:30:45, which is pulled
    // back to 14:30:20.
    clampTime();
    sync();
}

void AppDateTimePickerDialog::chooseSecond(int second)
{
    if (!secondEnabled(second))
        return;
    _second = second;
    clampTime();
    sync();
}

void AppDateTimePickerDialog::pressShortcut(const QString &label)
{
    // The search covers visible shortcuts only, so the label of a hidden one does nothing.
    const QList<AppDateShortcut> visible = visibleShortcuts();
    const auto found = std::find_if(visible.begin(), visible.end(),
                                    [&label](const AppDateShortcut &shortcut) { return shortcut.label == label; });
    if (found == visible.end())
        return;
    if (!found->date) {
        // The day is kept, so the calendar still has a month to show, only without marks.
        _noDateChoice = label;
    } else {
        // A day outside the bounds leaves the whole selection as it was, an earlier no-date choice
        // included.
        if (found->date < _first || found->date > _last)
            return;
        _noDateChoice.reset();
        _date = *found->date;
        clampTime();
    }
    sync();
}

void AppDateTimePickerDialog::confirm()
{
    if (!hasDates())
        return;
    if (_options.onConfirm) {
        // Called through a copy, because the handler may replace the options or close the dialog
        // and so destroy the stored function while it runs.
        const std::function<void(std::optional<QDateTime>)> onConfirm = _options.onConfirm;
        onConfirm(noDateInForce() ? std::nullopt : std::optional<QDateTime>(currentValue()));
        return;
    }
    // Without a handler the result is always a date-time, the type showAppDateTimePicker waits
    // for.
    closeAppDialog(this, QVariant::fromValue(currentValue()));
}

void AppDateTimePickerDialog::setAvailableWidth(int width)
{
    // Resizes that change only the route's height end here and cause no new layout.
    if (_availableWidth == width)
        return;
    _availableWidth = width;
    relayout();
}

bool AppDateTimePickerDialog::sideBySide() const
{
    return _options.mode == AppDateTimePickerMode::dateTime && _availableWidth >= wideWidth;
}

int AppDateTimePickerDialog::calendarWidth() const
{
    // 304 is the full calendar of 280 plus the body's side margins of 12 each. A narrower dialog
    // gives the calendar what is left: 300 leaves 276, and 24 or less leaves 0.
    return _availableWidth >= 304 ? 280 : std::max(0, _availableWidth - 24);
}

void AppDateTimePickerDialog::relayout()
{
    // Empties the layout so that it can be filled in a new order. Deleting an item removes a
    // spacer but not a widget, which still belongs to the body.
    while (QLayoutItem *item = _bodyLayout->takeAt(0))
        delete item;
    const double scale = calendarTextScale();
    const int calendarTall = calendarHeight(scale);
    const bool dates = hasDates();
    const bool showCalendar = dates && _options.mode != AppDateTimePickerMode::time;
    const bool showTimes = dates && _options.mode != AppDateTimePickerMode::date;
    const bool both = showCalendar && showTimes;
    _empty->setVisible(!dates);
    _calendar->setVisible(showCalendar);
    _times->setVisible(showTimes);
    _divider->setVisible(both);
    _calendar->setFixedSize(calendarWidth(), calendarTall);
    // Three columns and the two one-pixel dividers between them.
    const int timesWidth = 3 * TimeColumn::columnWidth + 2;
    if (!dates) {
        _bodyLayout->addWidget(_empty);
    } else if (!both) {
        if (showCalendar)
            _bodyLayout->addWidget(_calendar);
        if (showTimes) {
            // Alone or beside the calendar, the columns take the calendar's height, so the dialog
            // is equally tall in each of these arrangements.
            for (TimeColumn *column : std::as_const(_columns))
                column->setColumnHeight(calendarTall);
            _bodyLayout->addWidget(_times);
        }
    } else if (sideBySide()) {
        _bodyLayout->setDirection(QBoxLayout::LeftToRight);
        _bodyLayout->addWidget(_calendar);
        _bodyLayout->addSpacing(12);
        // The same divider stands upright here and lies flat in the stacked arrangement, so its
        // fixed size is set anew each time.
        _divider->setFixedSize(1, calendarTall);
        _bodyLayout->addWidget(_divider);
        _bodyLayout->addSpacing(4);
        for (TimeColumn *column : std::as_const(_columns))
            column->setColumnHeight(calendarTall);
        _bodyLayout->addWidget(_times);
    } else {
        _bodyLayout->setDirection(QBoxLayout::TopToBottom);
        _bodyLayout->addWidget(_calendar, 0, Qt::AlignHCenter);
        _bodyLayout->addSpacing(8);
        // The line spans the wider of the two parts it separates.
        _divider->setFixedSize(std::max(calendarWidth(), timesWidth), 1);
        _bodyLayout->addWidget(_divider, 0, Qt::AlignHCenter);
        for (TimeColumn *column : std::as_const(_columns))
            column->setColumnHeight(qRound(narrowTimesHeight * scale));
        _bodyLayout->addWidget(_times, 0, Qt::AlignHCenter);
    }
    // The content's layout keeps its last size until told; the route sizes
    // the dialog from it.
    _body->updateGeometry();
    _content->layout()->invalidate();
    updateGeometry();
}

void AppDateTimePickerDialog::sync()
{
    // Read once for both the calendar and the shortcuts, so they agree on whether a day is marked.
    const bool noDate = noDateInForce();
    AppCalendarOptions calendar;
    calendar.firstDate = _first;
    calendar.lastDate = _last;
    calendar.selectedDate = _date;
    calendar.today = _today;
    calendar.showSelection = !noDate;
    const QPointer<AppDateTimePickerDialog> self(this);
    calendar.onSelected = [self](QDate day) {
        if (self)
            self->selectDay(day);
    };
    calendar.onNavigated = [self](QDate day) {
        if (self)
            self->navigateTo(day);
    };
    _calendar->setOptions(std::move(calendar));

    _columns.at(0)->setSelected(_hour);
    _columns.at(1)->setSelected(_minute);
    _columns.at(2)->setSelected(_second);

    const QList<AppDateShortcut> visible = visibleShortcuts();
    for (qsizetype index = 0; index < _shortcutButtons.size() && index < _options.shortcuts.size(); ++index) {
        AppButton *button = _shortcutButtons.at(index);
        const AppDateShortcut &shortcut = _options.shortcuts.at(index);
        // The label is a shortcut's identity here, in pressShortcut and in the stored no-date
        // choice, so labels have to be distinct.
        const bool shown = std::any_of(visible.begin(), visible.end(),
                                       [&shortcut](const AppDateShortcut &v) { return v.label == shortcut.label; });
        button->setVisible(shown);
        // A shortcut without a date has nothing to compare with the bounds; its visibility alone
        // decides.
        const bool enabled = !shortcut.date || (!(*shortcut.date < _first) && !(*shortcut.date > _last));
        // A dated shortcut is marked whenever its day is the selected one, even if the day was
        // tapped in the calendar.
        const bool selected = shortcut.date ? !noDate && *shortcut.date == _date
                                            : _noDateChoice && *_noDateChoice == shortcut.label;
        button->setEnabled(enabled);
        button->setType(selected ? QStringLiteral("primary") : QStringLiteral("default"));
        button->setChecked(selected);
    }

    _summary->setVisible(summaryShown());
    _summary->setText(summary());
    QFont font = _summary->font();
    // The summary is larger when it has the footer to itself and smaller in line with shortcuts.
    font.setPixelSize(visible.isEmpty() ? 16 : 14);
    _summary->setFont(font);
    _confirm->setEnabled(hasDates());
}

void AppDateTimePickerDialog::restyle()
{
    const Theme &theme = AppPalette::of(this);
    // The lines are found by object name, so a renamed divider would keep its old colour. The one
    // between calendar and times has no name and is added separately.
    const QList<QWidget *> lines = findChildren<QWidget *>(QStringLiteral("app-date-time-column-divider"))
                                   + findChildren<QWidget *>(QStringLiteral("app-date-time-footer-divider"));
    for (QWidget *line : lines + QList<QWidget *>{_divider}) {
        QPalette colours = line->palette();
        colours.setColor(QPalette::Window, theme.colors.outlineVariant);
        line->setPalette(colours);
    }
    for (QLabel *label : {_empty, _summary}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, theme.colors.onSurface);
        label->setPalette(colours);
    }
    update();
}

QSize AppDateTimePickerDialog::sizeHint() const
{
    // Taken from the content, because the scroll area around it would report a size of its own.
    return _content->sizeHint();
}

QSize AppDateTimePickerDialog::minimumSizeHint() const
{
    // A height of zero lets the dialog shrink below its content, which then scrolls.
    return QSize(std::min(_content->sizeHint().width(), 280), 0);
}

void AppDateTimePickerDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(outline, AppPalette::of(this).dialog.background);
}

bool AppDateTimePickerDialog::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        // Placed in a navigator's dialog route: the content may take the
        // route's width less the dialog's insets.
        QWidget *parent = parentWidget();
        // The filter moves along with the dialog, so the size of a former parent has no more
        // effect.
        if (parent != _watchedParent) {
            if (_watchedParent)
                _watchedParent->removeEventFilter(this);
            _watchedParent = parent;
            if (parent)
                parent->installEventFilter(this);
        }
        // A route 800 wide leaves 800 - 2 * 16 = 768. The class is recognised by its full
        // meta-object name, so the text must follow any renaming.
        if (parent && parent->width() > 0 && parent->inherits("quorvine::foundation::NavigatorRoute"))
            setAvailableWidth(parent->width() - 2 * dialogInsetHorizontal);
    }
    return QWidget::event(event);
}

bool AppDateTimePickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Covers later resizes of the route; event has read the width on placement and on show.
    if (watched == _watchedParent && event->type() == QEvent::Resize && _watchedParent->inherits("quorvine::foundation::NavigatorRoute"))
        setAvailableWidth(_watchedParent->width() - 2 * dialogInsetHorizontal);
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvine::foundation
