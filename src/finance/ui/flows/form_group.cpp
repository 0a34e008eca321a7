/*
 * Builds a rounded block of form cells with an error line beneath each row, and later shows or
 * hides messages without rebuilding anything. The constructor appends to _rows, _errorLines and
 * _slots once per row, so one row index fits all three; setErrors() and the lookups rely on that.
 * Colours are read while painting, which is why an appearance change just calls update().
 */
#include "finance/ui/flows/form_group.h"

#include "finance/ui/sheet_colors.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

namespace {

//! A 0.5 px line in the separator colour, drawn antialiased.
class Hairline : public QWidget
{
public:
    Hairline(Qt::Orientation orientation, int inset, QWidget *parent = nullptr)
        : QWidget(parent)
        , _orientation(orientation)
        , _inset(inset)
    {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedSize(1, 30);
        WorkspaceAppearance::watch(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 0.5 px pen centred on 0.25 covers 0 to 0.5, the first half of the 1 px widget; centred
        // on 0, half of the line would be clipped.
        painter.setPen(QPen(SheetColors::of(this).separator, 0.5));
        if (_orientation == Qt::Horizontal)
            painter.drawLine(QPointF(_inset, 0.25), QPointF(width(), 0.25));
        else
            painter.drawLine(QPointF(0.25, 0), QPointF(0.25, height()));
    }

private:
    Qt::Orientation _orientation;
    int _inset;
};

} // namespace

FormGroup::FormGroup(Rows rows, QWidget *trailing, bool grow, Errors errors, QWidget *parent)
    : QWidget(parent)
    , _trailing(trailing)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The line comes before each row but the first, so it lies below the previous row's error
        // line and not between a row and its own messages.
        if (i > 0)
            column->addWidget(new Hairline(Qt::Horizontal, 12));
        auto *row = new QWidget;
        auto *cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(0);
        for (qsizetype j = 0; j < rows[i].size(); ++j) {
            if (j > 0)
                cells->addWidget(new Hairline(Qt::Vertical, 0), 0, Qt::AlignVCenter);
            cells->addWidget(rows[i][j], 1);
        }
        if (grow)
            row->setMinimumHeight(rowHeight);
        else
            row->setFixedHeight(rowHeight);
        column->addWidget(row);
        _rows.append(row);

        auto *line = new QWidget;
        auto *lineSlots = new QHBoxLayout(line);
        lineSlots->setContentsMargins(0, 0, 0, 8);
        lineSlots->setSpacing(0);
        QList<InputErrorText *> cellSlots;
        for (qsizetype j = 0; j < rows[i].size(); ++j) {
            auto *box = new QWidget;
            auto *boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(12, 0, 12, 0);
            auto *slot = new InputErrorText(QString());
            slot->setObjectName(errorKey(int(i), int(j)));
            boxLayout->addWidget(slot, 0, Qt::AlignTop);
            boxLayout->addStretch();
            lineSlots->addWidget(box, 1);
            cellSlots.append(slot);
        }
        column->addWidget(line);
        _errorLines.append(line);
        _slots.append(cellSlots);
    }
    if (_trailing) {
        if (!rows.isEmpty())
            column->addWidget(new Hairline(Qt::Horizontal, 12));
        column->addWidget(_trailing);
    }
    WorkspaceAppearance::watch(this, [this] { update(); });
    // Runs last because it walks the lists filled above; it also hides the slots and lines that
    // start without a message.
    setErrors(std::move(errors));
}

QString FormGroup::errorKey(int row, int cell)
{
    return QStringLiteral("finance-error-%1-%2").arg(row).arg(cell);
}

void FormGroup::setErrors(Errors errors)
{
    for (qsizetype i = 0; i < _slots.size(); ++i) {
        // value() yields an empty entry or no message past the end, so a short list clears the
        // remaining rows. With two rows of two cells, {{nullopt, "x"}} shows slot 1 of row 0 and
        // hides the whole line of row 1.
        const QList<std::optional<QString>> entry = errors.value(i);
        bool any = false;
        for (qsizetype j = 0; j < _slots[i].size(); ++j) {
            const std::optional<QString> message = entry.value(j);
            const bool shown = message && !message->isEmpty();
            any = any || shown;
            _slots[i][j]->setText(shown ? *message : QString());
            _slots[i][j]->setVisible(shown);
        }
        // A hidden line leaves the layout together with its 8 px bottom margin, so a row without
        // errors takes no extra height.
        _errorLines[i]->setVisible(any);
    }
}

InputErrorText *FormGroup::errorSlot(int row, int cell) const
{
    // An index out of range, negative included, gives null through value() instead of failing.
    InputErrorText *slot = _slots.value(row).value(cell);
    return slot && errorLineShown(row) && slot->isVisibleTo(this) ? slot : nullptr;
}

bool FormGroup::errorLineShown(int row) const
{
    QWidget *line = _errorLines.value(row);
    // isVisibleTo() asks whether the line would show once the group does, so the answer also holds
    // before the sheet is on screen.
    return line && line->isVisibleTo(this);
}

void FormGroup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, SheetColors::of(this).group);
}

} // namespace quorvine::finance
