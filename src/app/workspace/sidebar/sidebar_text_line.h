#pragma once

#include <QColor>
#include <QWidget>

namespace quorvine::app {

//! One line of service text in the sidebar: drawn as plain text, as tall as
//! its font size (a line height of 1.0), ending in an ellipsis when its box is
//! narrower than the text; the whole text is then its (escaped) tooltip.
class SidebarTextLine : public QWidget
{
    Q_OBJECT

public:
    explicit SidebarTextLine(const QFont &font, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return _text; }
    void setColor(const QColor &color);
    QColor color() const { return _color; }
    //! A fixed tooltip instead of the text shown when it is cut.
    void setFixedToolTip(const QString &toolTip);
    bool elided() const;
    //! The text as drawn in the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncToolTip();

    QString _text;
    QColor _color = Qt::black;
    QString _fixedToolTip;
};

} // namespace quorvine::app
