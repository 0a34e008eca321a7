/*
 * Holds the fixed colours, text styles and gradient of the login controls. theme() has build()
 * fill one LoginTheme on first use and returns that same object from then on, while background()
 * computes a new gradient for the area it is given.
 */
#include "app/login/login_appearance.h"

namespace quorvine::app {

namespace {

// The colour is read as 0xAARRGGBB: 0x80222222 is the grey 222222 at alpha 128 of 255, about half
// opaque. The height factor 1.0 makes a line as tall as its font size, so size 20 gives the 20 px
// line that the login input's height is reckoned from.
foundation::AppTextStyle style(quint32 color, qreal size, int weight)
{
    foundation::AppTextStyle result;
    result.family = QStringLiteral("PingFang SC");
    result.familyFallback = foundation::consoleFontFamilies();
    result.size = size;
    result.weight = weight;
    result.color = QColor::fromRgba(color);
    result.height = 1.0;
    return result;
}

LoginTheme build()
{
    LoginTheme theme;
    const QColor white = QColor::fromRgba(0xFFFFFFFFu);
    const QColor black = QColor::fromRgba(0xFF000000u);
    foundation::ColorScheme &c = theme.colors;
    c.dark = false;
    c.primary = QColor::fromRgba(0xFF6200EEu);
    c.onPrimary = white;
    c.secondary = QColor::fromRgba(0xFF03DAC6u);
    c.onSecondary = black;
    // Field errors sit on the purple background, hence the light red.
    c.error = QColor::fromRgba(0xFFFFB4ABu);
    c.onError = white;
    c.errorContainer = c.error;
    c.onErrorContainer = white;
    c.surface = white;
    c.onSurface = black;
    c.surfaceContainerHighest = white;
    c.onSurfaceVariant = black;
    c.outline = Qt::transparent;
    c.outlineVariant = Qt::transparent;
    c.background = white;
    c.onBackground = black;
    theme.fontFamily = QStringLiteral("PingFang SC");
    theme.bodyLarge = style(0xFF222222u, 20, 400);
    theme.bodyMedium = style(0x80222222u, 20, 400);
    theme.labelLarge = style(0xFF000000u, 18, 600);
    theme.inputFillColor = white;
    theme.inputBorderRadius = 30;
    theme.inputGapPadding = 4;
    return theme;
}

} // namespace

const LoginTheme &LoginAppearance::theme()
{
    // A local static is initialised once, even when first calls coincide, and callers may hold on
    // to the reference.
    static const LoginTheme value = build();
    return value;
}

QLinearGradient LoginAppearance::background(const QRectF &area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    // Above the first stop Qt keeps that stop's colour: in an area 1000 px tall the top 459 px are
    // plain and the blend to the second colour fills the other 541.
    gradient.setColorAt(0.459, QColor::fromRgba(0xFF9437FFu));
    gradient.setColorAt(1.0, QColor::fromRgba(0xFF6A2AFFu));
    return gradient;
}

} // namespace quorvine::app
