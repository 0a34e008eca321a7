#pragma once

#include "foundation/components/fields/app_text_field.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace quorvine::app {

//! What a `LoginInput` is built with; the state that follows the session
//! (enabled, error, fill) is set afterwards, in place.
struct LoginInputOptions
{
    QString key;
    QString hintText;
    bool obscured = false;
    std::optional<foundation::InputKind> keyboardType;
    //! Enter in the field.
    std::function<void()> onSubmit;
    //! Every edit by the operator.
    std::function<void()> onChanged;
};

//! One field of the login screen: an `AppTextField` 300 wide on a white
//! pill, text centred in the login body style, a yellow caret, and errors in
//! the login theme's error colour under it. The field and its editor carry
//! the key. The hint shows while the field is empty, focused or not (Qt
//! hides a centred line edit's placeholder while it has the focus); the
//! focused one is the label keyed "<key>-focused-hint".
class LoginInput : public QWidget
{
    Q_OBJECT

public:
    static constexpr int inputWidth = 300;
    static constexpr int minimumHeight = 50;

    explicit LoginInput(LoginInputOptions options, QWidget *parent = nullptr);
    ~LoginInput() override;

    foundation::AppTextField *field() const { return _field; }
    QLineEdit *editor() const;

    QString text() const { return _field->text(); }
    void setText(const QString &text) { _field->setText(text); }
    bool inputEnabled() const { return _field->isEnabled(); }
    void setInputEnabled(bool enabled);
    void setErrorText(std::optional<QString> errorText) { _field->setErrorText(std::move(errorText)); }
    QColor fillColor() const { return _fill; }
    void setFillColor(const QColor &color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintFill(QWidget *frame);
    void paintError(QWidget *line);
    void syncFocusedHint();

    foundation::AppTextField *_field;
    QLabel *_focusedHint = nullptr;
    QColor _fill;
};

} // namespace quorvine::app
