/*
 * Keeps one process-wide text scale and reduced-motion flag, read from the environment when the
 * instance is first used and changed later through setters that signal real changes only.
 */
#include "foundation/ui/ui_metrics.h"

#include <cmath>

namespace quorvine::foundation {

UiMetrics &UiMetrics::instance()
{
    static UiMetrics metrics;
    return metrics;
}

UiMetrics::UiMetrics()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("QUORVINE_TEXT_SCALE").toDouble(&ok);
    // The conversion also accepts "inf" and "nan", hence the separate test for finiteness. An
    // unset or unusable variable leaves the scale at 1.0.
    if (ok && std::isfinite(scale) && scale > 0)
        _textScale = scale;
    const QString reduced = qEnvironmentVariable("QUORVINE_REDUCED_MOTION").trimmed().toLower();
    _reducedMotion = reduced == QLatin1String("1") || reduced == QLatin1String("true");
}

void UiMetrics::setTextScale(double scale)
{
    if (!std::isfinite(scale) || scale <= 0 || scale == _textScale)
        return;
    _textScale = scale;
    emit changed();
}

void UiMetrics::setReducedMotion(bool reduced)
{
    if (reduced == _reducedMotion)
        return;
    _reducedMotion = reduced;
    emit changed();
}

std::chrono::milliseconds UiMetrics::animationDuration(std::chrono::milliseconds duration) const
{
    return _reducedMotion ? std::chrono::milliseconds(0) : duration;
}

} // namespace quorvine::foundation
