#include "foundation/components/dates/time_column.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/app_calendar.h"
#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvine::foundation {

namespace {

constexpr int headerHeight = 32;
constexpr int headerGap = 4;

} // namespace

TimeColumn::TimeColumn(QString identifier, QString unit, int rows, std::function<bool(int)> enabled,
                       std::function<void(int)> onChosen, QWidget *parent)
    : QWidget(parent)
    , _identifier(std::move(identifier))
    , _unit(std::move(unit))
    , _rows(rows)
    , _enabled(std::move(enabled))
    , _onChosen(std::move(onChosen))
{
    setFixedWidth(columnWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(headerGap);
    _header = new QLabel(_unit);
    _header->setTextFormat(Qt::PlainText);
    _header->setAlignment(Qt::AlignCenter);
    _header->setFixedHeight(headerHeight);
    column->addWidget(_header);

    const QPointer<TimeColumn> self(this);
    auto factory = [](QWidget *parent) -> QWidget * {
        auto *row = new QWidget(parent);
        auto *layout = new QVBoxLayout(row);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->addWidget(AppButton::textButton(QString()));
        return row;
    };
    auto binder = [self](QWidget *row, int index) {
        if (self)
            self->bind(row, index);
    };
    _list = new FixedRowList(rowHeight, factory, binder);
    _list->setObjectName(QStringLiteral("app-date-time-%1-list").arg(_identifier));
    column->addWidget(_list, 1);
    _list->setRowCount(_rows);

    WorkspaceAppearance::watch(this, [this] {
        applyCalendarCaptionStyle(_header, AppPalette::of(this));
        refresh();
    });
}

void TimeColumn::bind(QWidget *row, int index)
{
    auto *button = row->findChild<AppButton *>();
    if (!button)
        return;
    button->setObjectName(QStringLiteral("app-date-time-%1-%2").arg(_identifier).arg(index));
    button->setText(QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0')));
    button->setAccessibleName(QStringLiteral("%1%2").arg(index).arg(_unit));
    const bool selected = index == _selected;
    button->setCheckable(true);
    button->setButtonStyle(calendarCellStyle(AppPalette::of(this), selected, false));
    const QPointer<TimeColumn> self(this);
    button->setOnPressed([self, index] {
        if (self && self->_enabled(index) && self->_onChosen)
            self->_onChosen(index);
    });
    button->setEnabled(_enabled(index));
    button->setChecked(selected);
}

void TimeColumn::setSelected(int row)
{
    if (row == _selected) {
        refresh();
        return;
    }
    _selected = row;
    refresh();
    if (_placed && !_list->rowWhollyVisible(row))
        jumpTo(row);
}

void TimeColumn::refresh()
{
    _list->refresh();
}

void TimeColumn::setColumnHeight(int height)
{
    setFixedHeight(height);
    _list->setFixedHeight(std::max(0, height - headerHeight - headerGap));
    if (!_placed) {
        _placed = true;
        jumpTo(_selected);
    } else {
        _list->setOffset(_list->offset());
    }
}

void TimeColumn::jumpTo(int row)
{
    _list->setOffset(std::clamp(row - 2, 0, _rows) * rowHeight);
}

} // namespace quorvine::foundation
