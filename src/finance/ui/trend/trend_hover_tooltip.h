#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace quorvine::finance {

//! The box over the trend plot with the six values of the hovered bucket. It
//! lets every pointer event through to the plot.
class TrendHoverTooltip : public QWidget
{
    Q_OBJECT

public:
    explicit TrendHoverTooltip(QWidget *parent = nullptr);

    //! Lays out the title and one value per series of trendSeries() for a
    //! chart `chartWidth` wide and takes the resulting size.
    void setContent(const QString &title, const QStringList &values, qreal chartWidth);

    QString title() const { return _title; }
    //! "实际收入：12.00" and so on, in series order.
    const QStringList &rows() const { return _rows; }
    //! The size the content asks: max(title, widest row + 15) + 32 wide, the
    //! title and six rows of 4 + max(text, 10) plus 16 high.
    QSizeF boxSize() const { return _box; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _title;
    QStringList _rows;
    QFont _titleFont;
    QFont _rowFont;
    QRectF _titleRect;
    QList<QRectF> _rowRects;
    QSizeF _box;
};

} // namespace quorvine::finance
