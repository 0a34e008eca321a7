#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {
class InputErrorText;
}

namespace quorvine::finance {

//! One rounded group of the flow sheet: rows of equal-width cells between
//! 0.5 px hairlines, each cell with its own error slot under the row.
class FormGroup : public QWidget
{
    Q_OBJECT

public:
    using Rows = QList<QList<QWidget *>>;
    //! Entry j of entry i: the message of cell j of row i; missing or absent
    //! entries show nothing.
    using Errors = QList<QList<std::optional<QString>>>;

    static constexpr int rowHeight = 50;

    //! Takes ownership of the cells and of `trailing`. `grow`: rows are at
    //! least 50 high and grow with their tallest cell; else exactly 50.
    FormGroup(Rows rows, QWidget *trailing = nullptr, bool grow = false, Errors errors = {},
              QWidget *parent = nullptr);

    //! Shows new messages in place.
    void setErrors(Errors errors);
    //! The slot of cell `cell` of row `row` while it shows a message, else null.
    foundation::InputErrorText *errorSlot(int row, int cell) const;
    //! The row's error line is shown.
    bool errorLineShown(int row) const;
    QWidget *rowWidget(int row) const { return _rows.value(row); }
    static QString errorKey(int row, int cell);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> _rows;
    QList<QWidget *> _errorLines;
    QList<QList<foundation::InputErrorText *>> _slots;
    QWidget *_trailing = nullptr;
};

} // namespace quorvine::finance
