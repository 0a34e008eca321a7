#pragma once

#include <QAbstractButton>

#include <functional>

namespace quorvine::app {

//! The sidebar's "刷新" link ("sidebar-refresh"): a circular-arrow glyph and
//! the word; the whole row takes the click.
class SidebarRefreshButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SidebarRefreshButton(QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> action);

    //! The glyph: a 16 × 16 circular arrow with its head at the upper right.
    static void paintGlyph(QPainter &painter, const QRectF &box, const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    std::function<void()> _action;
};

} // namespace quorvine::app
