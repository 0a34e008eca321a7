#pragma once

#include <QObject>

class QWidget;

namespace quorvine::foundation {

//! Pins the theme of every kit control below `host` to one brightness,
//! whatever the application theme (the file viewer is always dark).
class ThemeScope : public QObject
{
    Q_OBJECT

public:
    ThemeScope(QWidget *host, bool dark);

    bool dark() const { return _dark; }

    //! The nearest scope at `widget` or above it, or null.
    static ThemeScope *of(const QWidget *widget);

private:
    bool _dark;
};

} // namespace quorvine::foundation
