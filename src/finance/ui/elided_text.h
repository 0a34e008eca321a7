#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace quorvine::finance {

//! One line of plain text cut with "…" when it does not fit; while cut, the
//! whole text is its tooltip (shown literally) unless a tooltip of its own is set.
class ElidedText : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedText(QString text = {}, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    void setText(QString text);
    //! An invalid colour: the palette's text colour.
    void setColor(QColor color);
    QColor color() const { return _color; }
    void setTextFont(const QFont &font);
    //! Shown instead of the cut text's own tooltip; empty: none of its own.
    void setOwnToolTip(QString toolTip);
    //! Whether the text is cut at the current width.
    bool elided() const;
    //! What is drawn now.
    QString shownText() const;
    int naturalWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncToolTip();

    QString _text;
    QColor _color;
    QString _ownToolTip;
};

} // namespace quorvine::finance
