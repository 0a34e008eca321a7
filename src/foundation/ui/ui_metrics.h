#pragma once

#include <QObject>

#include <chrono>

namespace quorvine::foundation {

//! Process-wide presentation settings that controls read when they size text
//! or run an animation: the text scale (1.0 by default) and reduced motion
//! (off by default). The environment can override both at start-up
//! ("QUORVINE_TEXT_SCALE", "QUORVINE_REDUCED_MOTION"), which the tests use to
//! switch animations off; tests may also set them directly.
class UiMetrics : public QObject
{
    Q_OBJECT

public:
    static UiMetrics &instance();

    double textScale() const { return _textScale; }
    //! Values that are not finite or not above 0 are ignored.
    void setTextScale(double scale);

    bool reducedMotion() const { return _reducedMotion; }
    void setReducedMotion(bool reduced);

    //! `duration`, or 0 when motion is reduced.
    std::chrono::milliseconds animationDuration(std::chrono::milliseconds duration) const;

    //! Shorthands for `instance()`.
    static double scale() { return instance().textScale(); }
    static std::chrono::milliseconds animation(std::chrono::milliseconds duration)
    {
        return instance().animationDuration(duration);
    }

signals:
    void changed();

private:
    UiMetrics();

    double _textScale = 1.0;
    bool _reducedMotion = false;
};

} // namespace quorvine::foundation
