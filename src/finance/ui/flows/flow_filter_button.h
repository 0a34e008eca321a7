#pragma once

#include <QAbstractButton>
#include <QColor>

namespace quorvine::finance {

//! The filter button of a flows card: the summary of the list's filters
//! (size 13, one line, cut at 104 px), 2 px, and a 14 x 14 funnel, in the
//! side's search colour while something filters, else muted.
class FlowFilterButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int maxTextWidth = 104;

    explicit FlowFilterButton(QWidget *parent = nullptr);

    //! Shows `summary` (kept as the button's text) in `color`.
    void setSummary(const QString &summary, const QColor &color);
    QColor color() const { return _color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
};

} // namespace quorvine::finance
