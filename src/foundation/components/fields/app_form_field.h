#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorvine::foundation {

class FormScope;
class InputDecorator;
class InputErrorText;

//! When a field runs its validator by itself.
enum class AutovalidateMode { Disabled, Always, OnUserInteraction };

//! What the text and dropdown fields share: taking part in the enclosing
//! `FormScope`, the error shown under the field, and dropping that error as
//! soon as the operator turns to the field again (focus or press), telling
//! the owner through the clear-error callback so that a server-side error
//! the owner passed in goes away at the first touch.
class AppFormField : public QWidget
{
    Q_OBJECT

public:
    explicit AppFormField(QWidget *parent = nullptr);
    ~AppFormField() override;

    //! An error to show now, whatever the validator says. A text different
    //! from the one passed last replaces the shown error.
    void setErrorText(std::optional<QString> errorText);
    std::optional<QString> errorText() const { return _errorText; }
    //! The error under the field now, from the validator or `errorText`.
    std::optional<QString> shownError() const { return _shownError; }
    void setOnClearError(std::function<void()> onClearError) { _onClearError = std::move(onClearError); }
    void setAutovalidateMode(AutovalidateMode mode);
    AutovalidateMode autovalidateMode() const { return _autovalidateMode; }

    //! Shows the validator's verdict (or the passed error); true when none.
    bool validate();
    //! Drops the shown error, then calls the clear-error callback.
    void clearError();

    InputDecorator *decorator() const { return _decorator; }
    InputErrorText *errorLine() const { return _errorLine; }

protected:
    //! The validator's verdict on the current value; none when valid.
    virtual std::optional<QString> runValidator() const = 0;
    //! Whether the field accepts the operator's attention (a disabled
    //! dropdown does not clear its error on a press).
    virtual bool acceptsInput() const { return isEnabled(); }
    //! After the value changed by the operator: validation on interaction.
    void valueEdited();
    //! Watches `widget` for the focus entering the field.
    void watchFocus(QWidget *widget);
    //! The row under the decorator for the error line and the counter.
    void setCounter(const QString &counter);
    void showError(std::optional<QString> error);

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachToForm();
    void restyleCounter();

    InputDecorator *_decorator;
    InputErrorText *_errorLine;
    QLabel *_counter;
    QVBoxLayout *_layout;
    QPointer<FormScope> _form;
    std::optional<QString> _errorText;
    std::optional<QString> _shownError;
    std::function<void()> _onClearError;
    AutovalidateMode _autovalidateMode = AutovalidateMode::Disabled;
    bool _interacted = false;
};

} // namespace quorvine::foundation
