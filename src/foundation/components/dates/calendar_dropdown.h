#pragma once

#include "foundation/components/panels/fixed_row_list.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quorvine::foundation {

class AnchoredPopup;
class AppButton;

//! The year or month drop-down of the month calendar: a button showing the
//! value ("app-date-year" / "app-date-month") that opens a list of at most
//! seven visible entries ("...-options", entries "...-<value>") with the
//! current value near the middle. Entries are built only as they come into view.
class CalendarDropdown : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Year, Month };

    CalendarDropdown(Kind kind, std::function<void(int)> onChosen, QWidget *parent = nullptr);
    ~CalendarDropdown() override;

    Kind kind() const { return _kind; }
    //! Offers `smallest` to `largest`; an empty range offers nothing and
    //! disables the button.
    void setValues(int smallest, int largest, int current);
    int smallest() const { return _smallest; }
    int largest() const { return _largest; }
    int current() const { return _current; }
    int count() const { return std::max(0, _largest - _smallest + 1); }
    //! Rows shown at once: the count, clamped to 1 to 7.
    int visibleRows() const { return std::clamp(count(), 1, 7); }
    //! The scroll offset the list opens at, in entry heights.
    int startRow() const;

    AppButton *button() const { return _button; }
    bool listOpen() const;
    //! The list of the last opening, or null.
    FixedRowList *list() const { return _list; }
    void openList();
    void closeList();

private:
    QString keyBase() const;
    QString label(int value) const;
    void choose(int value);

    Kind _kind;
    std::function<void(int)> _onChosen;
    int _smallest = 1;
    int _largest = 0;
    int _current = 0;
    AppButton *_button = nullptr;
    QPointer<AnchoredPopup> _popup;
    QPointer<FixedRowList> _list;
};

} // namespace quorvine::foundation
