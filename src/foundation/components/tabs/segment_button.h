#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace quorvine::foundation {

//! One painted segment of a tab control: a fill, a text, optionally
//! rounded on its outer corners.
class SegmentButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor background;
        QColor foreground;
        QFont font;
        qreal radius = 0;
        bool roundLeft = true;
        bool roundRight = true;
    };

    SegmentButton(const QString &text, QWidget *parent = nullptr);

    void setLook(Look look);
    const Look &look() const { return _look; }
    void setSelected(bool selected);
    bool selected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look _look;
    bool _selected = false;
};

} // namespace quorvine::foundation
