#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace quorvine::foundation {

class AppButton;
class FixedRowList;

//! One column of the time picker ("hour", "minute" or "second"): its unit
//! over a list of fixed 32-pixel rows ("app-date-time-<id>-list", rows
//! "app-date-time-<id>-<n>") built as they scroll into view.
class TimeColumn : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 32;
    static constexpr int columnWidth = 56;

    TimeColumn(QString identifier, QString unit, int rows, std::function<bool(int)> enabled,
               std::function<void(int)> onChosen, QWidget *parent = nullptr);

    QString identifier() const { return _identifier; }
    int selected() const { return _selected; }
    //! Shows `row` as selected; when it changed and is not wholly in view,
    //! the list jumps to put it third from the top.
    void setSelected(int row);
    //! Redraws the rows (their enabled state may have changed).
    void refresh();
    //! The column's whole height; the first call also scrolls the selected
    //! row to the third place.
    void setColumnHeight(int height);
    FixedRowList *list() const { return _list; }

private:
    void bind(QWidget *row, int index);
    void jumpTo(int row);

    QString _identifier;
    QString _unit;
    int _rows;
    int _selected = 0;
    bool _placed = false;
    std::function<bool(int)> _enabled;
    std::function<void(int)> _onChosen;
    QLabel *_header = nullptr;
    FixedRowList *_list = nullptr;
};

} // namespace quorvine::foundation
