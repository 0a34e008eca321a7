#pragma once

#include <QWidget>

#include <functional>

class QGraphicsDropShadowEffect;

namespace quorvine::foundation {
class AppButton;
}

namespace quorvine::app {

//! The wide yellow pill button of the login screen, 200 x 50: a gradient
//! with a violet shadow while enabled, flat grey without an action.
class LoginSubmitButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int buttonWidth = 200;
    static constexpr int buttonHeight = 50;

    //! `key` goes on the inner button, the control a test presses.
    LoginSubmitButton(const QString &key, const QString &label, QWidget *parent = nullptr);

    foundation::AppButton *button() const { return _button; }
    QString label() const;
    void setLabel(const QString &label);
    //! An empty action disables the button.
    void setOnPressed(std::function<void()> action);
    bool pressable() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    foundation::AppButton *_button;
    QGraphicsDropShadowEffect *_shadow;
};

} // namespace quorvine::app
