#pragma once

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace quorvine::foundation {

//! A thin rounded progress bar: determinate with a value from 0 to 1, or
//! indeterminate (a segment sweeping along, still under reduced motion).
class AppProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit AppProgressBar(QWidget *parent = nullptr);

    //! None: indeterminate. Values are clamped to 0 … 1.
    void setValue(std::optional<qreal> value);
    std::optional<qreal> value() const { return _value; }
    bool indeterminate() const { return !_value.has_value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateAnimation();

    std::optional<qreal> _value = 0.0;
    qreal _phase = 0;
    QVariantAnimation *_sweep;
};

} // namespace quorvine::foundation
