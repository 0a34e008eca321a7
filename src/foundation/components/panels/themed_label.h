#pragma once

#include "foundation/ui/app_text_style.h"

#include <QLabel>

#include <functional>

namespace quorvine::foundation {

struct Theme;

//! Plain text in a text style of the theme in effect where it stands,
//! restyled whenever the workspace's brightness changes. The text is never
//! read as rich text.
class ThemedLabel final : public QLabel
{
public:
    //! The style for a theme; a style without a colour takes the theme's
    //! text colour.
    using StyleOf = std::function<AppTextStyle(const Theme &theme)>;

    ThemedLabel(const QString &text, QString key, StyleOf style, QWidget *parent = nullptr);

private:
    void restyle();

    StyleOf _style;
};

} // namespace quorvine::foundation
