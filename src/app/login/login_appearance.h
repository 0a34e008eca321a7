#pragma once

#include "foundation/ui/app_text_style.h"
#include "foundation/ui/theme.h"

#include <QColor>
#include <QLinearGradient>
#include <QRectF>
#include <QString>

namespace quorvine::app {

//! The look of the login screen: a light theme of its own, independent of
//! the application theme the workspace follows.
struct LoginTheme
{
    foundation::ColorScheme colors;
    QString fontFamily;
    //! The text typed into the login fields.
    foundation::AppTextStyle bodyLarge;
    //! The hints of the login fields.
    foundation::AppTextStyle bodyMedium;
    //! The label of the submit button.
    foundation::AppTextStyle labelLarge;
    QColor inputFillColor;
    //! Every input border is a rounded outline of this radius, drawn without a visible line.
    qreal inputBorderRadius = 30;
    qreal inputGapPadding = 4;
};

//! The colours and text styles shared by the login controls.
class LoginAppearance
{
public:
    LoginAppearance() = delete;

    static const LoginTheme &theme();

    //! The screen background, top to bottom, over `area`.
    static QLinearGradient background(const QRectF &area);

    static QColor fieldTint() { return QColor::fromRgba(0xFFFFDDE9u); }
    static QColor cursorColor() { return QColor::fromRgba(0xFFFFCD00u); }
};

} // namespace quorvine::app
