#pragma once

#include <QAbstractButton>

#include <functional>

namespace quorvine::foundation {

//! The on/off switch, painted by us: a 52 x 32 track with a thumb of 16 (off)
//! or 24 (on), scaled into 40 x 28, colours from `Theme::switches`. It never
//! flips itself: a click or Space asks `onChanged(!value)`, and the switch
//! shows `value` until the owner sets another. Without `onChanged` it is
//! disabled.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QSize trackSize{52, 32};
    static constexpr QSize boxSize{40, 28};

    explicit ToggleSwitch(QWidget *parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);
    bool hasOnChanged() const { return static_cast<bool>(_onChanged); }

    //! The thumb's diameter in track units.
    qreal thumbDiameter() const { return _value ? 24 : 16; }
    //! The track in widget coordinates: scaled to fit the box, centred.
    QRectF trackRect() const;

    QSize sizeHint() const override { return boxSize; }
    QSize minimumSizeHint() const override { return boxSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void changeEvent(QEvent *event) override;

private:
    bool _value = false;
    std::function<void(bool)> _onChanged;
};

} // namespace quorvine::foundation
