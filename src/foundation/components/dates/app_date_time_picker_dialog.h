#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorvine::foundation {

class AppButton;
class AppCalendar;
class AppDialogHeader;
class FlowLayout;
class TimeColumn;

enum class AppDateTimePickerMode { date, time, dateTime };
enum class AppDateRange { any, onOrAfterToday, onOrBeforeToday };

//! A quick-choice button of the picker; no date stands for "no date at all".
struct AppDateShortcut
{
    QString label;
    std::optional<QDate> date;
};

//! Everything the picker is built with. Date-times are wall-clock values
//! of the business time zone; only their date and time fields are read, and
//! the picker answers in `Qt::UTC` so that no host zone can move them.
struct AppDateTimePickerOptions
{
    //! A title row whose close button closes with no result; empty: none.
    QString headerTitle;
    AppDateTimePickerMode mode = AppDateTimePickerMode::dateTime;
    AppDateRange range = AppDateRange::any;
    //! Earliest day; none: 1000-01-01.
    std::optional<QDateTime> firstDate;
    //! Shown first; none: today at 00:00:00.
    std::optional<QDateTime> initial;
    //! Required: its day is today.
    QDateTime now;
    //! Latest instant, compared field by field; limits the last day and, on it, the time.
    std::optional<QDateTime> max;
    QString confirmLabel = QStringLiteral("确定");
    bool showSummary = true;
    QList<AppDateShortcut> shortcuts;
    //! When set, confirming calls it (none while a no-date shortcut is
    //! chosen) and leaves closing to it.
    std::function<void(std::optional<QDateTime>)> onConfirm;
};

//! A confirmed choice of a picker that may answer "no date".
struct AppDateTimeChoice
{
    std::optional<QDateTime> value;
};

//! Opens the picker as a dialog. None: closed without confirming; else the
//! confirmed value (00:00:00 in date mode). `onConfirm` is not used.
QCoro::Task<std::optional<QDateTime>> showAppDateTimePicker(QWidget *context, AppDateTimePickerOptions options);
//! Opens the picker with an `onConfirm` that closes it with the choice, so
//! a confirmed "no date" differs from a plain close (none).
QCoro::Task<std::optional<AppDateTimeChoice>> showAppDateTimeChoice(QWidget *context, AppDateTimePickerOptions options);

//! The day, time or date-time picker dialog: the month calendar, hour,
//! minute and second columns, shortcuts ("app-date-shortcut-<label>"), the
//! summary ("app-date-time-summary") and confirm ("app-date-time-confirm").
class AppDateTimePickerDialog : public QWidget
{
    Q_OBJECT

public:
    //! At and above this available width the calendar and the time columns stand side by side.
    static constexpr int wideWidth = 500;

    explicit AppDateTimePickerDialog(AppDateTimePickerOptions options, QWidget *parent = nullptr);

    //! New parameters: bounds again, the selection clamped again, the
    //! chosen no-date shortcut kept only while it is still offered.
    void setOptions(AppDateTimePickerOptions options);
    const AppDateTimePickerOptions &options() const { return _options; }
    void setOnConfirm(std::function<void(std::optional<QDateTime>)> onConfirm);

    QDate firstDay() const { return _first; }
    QDate lastDay() const { return _last; }
    QDate today() const { return _today; }
    bool hasDates() const { return !(_last < _first); }
    //! The plain date-time of the selected day and time (`Qt::UTC`).
    QDateTime currentValue() const;
    bool noDateInForce() const;
    QString summary() const;
    bool summaryShown() const;
    QList<AppDateShortcut> visibleShortcuts() const;
    bool hourEnabled(int hour) const;
    bool minuteEnabled(int minute) const;
    bool secondEnabled(int second) const;

    //! The width the dialog's content may take; the navigator's area less the
    //! dialog insets once the dialog is shown in it.
    void setAvailableWidth(int width);
    int availableWidth() const { return _availableWidth; }
    bool sideBySide() const;
    int calendarWidth() const;

    //! The operator's changes.
    void selectDay(QDate day);
    void navigateTo(QDate day);
    void chooseHour(int hour);
    void chooseMinute(int minute);
    void chooseSecond(int second);
    void pressShortcut(const QString &label);
    void confirm();

    AppCalendar *calendar() const { return _calendar; }
    AppButton *confirmButton() const { return _confirm; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildShortcuts();
    void computeBounds();
    void clampSelection();
    void clampTime();
    bool onMaxDay() const;
    void sync();
    void relayout();
    void restyle();

    AppDateTimePickerOptions _options;
    QDate _today;
    QDate _first;
    QDate _last;
    QDate _date;
    int _hour = 0;
    int _minute = 0;
    int _second = 0;
    std::optional<QString> _noDateChoice;
    int _availableWidth = 600;

    QScrollArea *_scroll = nullptr;
    QWidget *_content = nullptr;
    AppDialogHeader *_header = nullptr;
    QWidget *_body = nullptr;
    QBoxLayout *_bodyLayout = nullptr;
    QLabel *_empty = nullptr;
    AppCalendar *_calendar = nullptr;
    QWidget *_divider = nullptr;
    QWidget *_times = nullptr;
    QList<TimeColumn *> _columns;
    QWidget *_chips = nullptr;
    FlowLayout *_chipLayout = nullptr;
    QList<AppButton *> _shortcutButtons;
    QLabel *_summary = nullptr;
    AppButton *_confirm = nullptr;
    QPointer<QWidget> _watchedParent;
};

} // namespace quorvine::foundation

Q_DECLARE_METATYPE(quorvine::foundation::AppDateTimeChoice)
