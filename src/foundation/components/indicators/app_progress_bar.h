#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace quorvine::foundation {

//! A thin rounded progress bar: determinate with a value from 0 to 1, or
//! indeterminate (a segment sweeping along, still under reduced motion).
//! By default 6 high in the primary colour on a tint of it; a screen may give
//! it its own height, corner radius, bar colour and track colour.
class AppProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit AppProgressBar(QWidget *parent = nullptr);

    //! None: indeterminate. Values are clamped to 0 … 1.
    void setValue(std::optional<qreal> value);
    std::optional<qreal> value() const { return _value; }
    bool indeterminate() const { return !_value.has_value(); }

    //! The bar's thickness and corner radius (at least 1 and 0).
    void setBarHeight(int height, qreal radius);
    int barHeight() const { return _barHeight; }
    //! None: the theme's primary colour.
    void setBarColor(std::optional<QColor> color);
    //! None: the bar colour at 16 % opacity.
    void setTrackColor(std::optional<QColor> color);
    //! The colours drawn now, after the theme's defaults.
    QColor barColor() const;
    QColor trackColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateAnimation();

    std::optional<qreal> _value = 0.0;
    int _barHeight = 6;
    qreal _radius = 3;
    std::optional<QColor> _barColor;
    std::optional<QColor> _trackColor;
    qreal _phase = 0;
    QVariantAnimation *_sweep;
};

} // namespace quorvine::foundation
