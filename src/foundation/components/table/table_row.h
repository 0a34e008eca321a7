#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace quorvine::foundation {

class TableCell;

//! One data row of a management table. The table recycles row widgets: a
//! row shows whichever data row it was last filled with.
class TableRow final : public QWidget
{
    Q_OBJECT

public:
    explicit TableRow(QWidget *parent = nullptr);

    int row() const { return _row; }
    void setRow(int row) { _row = row; }
    QString key() const { return objectName(); }

    QList<TableCell *> &cells() { return _cells; }
    const QList<TableCell *> &cells() const { return _cells; }

    //! The row's own colour over `surface`, and whether it is dimmed over
    //! `dimBackdrop`.
    void setColors(QColor surface, std::optional<QColor> color, bool dimmed, QColor dimBackdrop);
    bool dimmed() const { return _dimmed; }
    std::optional<QColor> color() const { return _color; }

    //! The vertical place of the row without its shift.
    void setBaseTop(qreal top) { _baseTop = top; }
    //! The shift the row is moving towards, over `durationMs` (0 jumps).
    void setTargetShift(qreal shift, int durationMs);
    qreal targetShift() const { return _targetShift; }
    qreal shownShift() const { return _shownShift; }
    //! Puts the row at its base top plus its shown shift.
    void place();
    //! Stops any shift in progress and puts the row without shift.
    void resetShift();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int _row = -1;
    QList<TableCell *> _cells;
    QColor _surface;
    std::optional<QColor> _color;
    bool _dimmed = false;
    QWidget *_dimOverlay = nullptr;
    qreal _baseTop = 0;
    qreal _targetShift = 0;
    qreal _shownShift = 0;
    QVariantAnimation *_shiftAnimation = nullptr;
};

} // namespace quorvine::foundation
