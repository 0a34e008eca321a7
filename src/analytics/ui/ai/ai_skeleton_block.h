#pragma once

#include <QWidget>

namespace quorvine::analytics {

//! A loading placeholder bar: `widthFactor` of the available width, left
//! aligned, `height` high, rounded 3, in the on-surface colour at 9 %.
class AiSkeletonBlock final : public QWidget
{
public:
    AiSkeletonBlock(qreal widthFactor, int height, QWidget *parent = nullptr);

    qreal widthFactor() const { return _widthFactor; }
    //! The colour of the bar under the current theme.
    static QColor color();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal _widthFactor;
};

} // namespace quorvine::analytics
