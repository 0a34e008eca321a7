#pragma once

#include "foundation/components/fields/app_form_field.h"
#include "foundation/components/fields/input_decorator.h"
#include "foundation/components/fields/text_input_formatter.h"
#include "foundation/ui/app_text_style.h"

#include <QList>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace quorvine::foundation {

//! The kind of text a field takes; it picks the platform input hints.
//! `Decimal`: digits and a decimal point, no sign (amounts).
enum class InputKind { Text, Multiline, Number, Decimal, Phone, Email, Url };
//! What Enter does in a field besides submitting it.
enum class TextInputAction { Unspecified, Next, Done };

//! Everything an `AppTextField` is built with.
struct AppTextFieldOptions
{
    //! Starting text (the field keeps its own text; read it with `text()`).
    QString initialValue;
    bool enabled = true;
    //! Password entry.
    bool obscureText = false;
    bool autocorrect = true;
    bool enableSuggestions = true;
    Qt::Alignment textAlign = Qt::AlignLeft;
    std::optional<Qt::Alignment> textAlignVertical;
    std::optional<AppTextStyle> style;
    //! The caret's colour (one-line fields).
    std::optional<QColor> cursorColor;
    //! None: plain text for one line, multi-line text otherwise.
    std::optional<InputKind> keyboardType;
    TextInputAction textInputAction = TextInputAction::Unspecified;
    std::optional<int> maxLength;
    std::optional<int> minLines;
    int maxLines = 1;
    QList<TextInputFormatter> inputFormatters;
    AutovalidateMode autovalidateMode = AutovalidateMode::Disabled;
    InputDecoration decoration;
    std::function<std::optional<QString>(const QString &)> validator;
    std::optional<QString> errorText;
    std::function<void()> onClearError;
    std::function<void(const QString &)> onChanged;
    std::function<void(const QString &)> onSubmitted;
};

//! The kit's text input. Its key (objectName) is also the key of the inner
//! editor (`QLineEdit`, or `QPlainTextEdit` for more than one line), so a test
//! finds the field and the editor by the same key and their types. Never
//! focused automatically; read-only only when its owner says so.
class AppTextField : public AppFormField
{
    Q_OBJECT

public:
    explicit AppTextField(AppTextFieldOptions options = {}, QWidget *parent = nullptr);

    QString text() const;
    //! Replaces the text without running formatters or `onChanged`.
    void setText(const QString &text);
    void setFieldEnabled(bool enabled);
    //! Shown as an enabled field whose text can be selected and copied but not
    //! changed (for a form whose save is running).
    void setReadOnly(bool readOnly);
    bool readOnly() const { return _readOnly; }
    void setDecoration(InputDecoration decoration);
    void setValidator(std::function<std::optional<QString>(const QString &)> validator);
    void setOnChanged(std::function<void(const QString &)> onChanged);
    void setOnSubmitted(std::function<void(const QString &)> onSubmitted);

    bool multiline() const { return _plainEditor != nullptr; }
    //! The editor that takes the keyboard.
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return _lineEditor; }
    QPlainTextEdit *plainTextEdit() const { return _plainEditor; }
    InputKind inputKind() const;
    const AppTextFieldOptions &options() const { return _options; }

protected:
    std::optional<QString> runValidator() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildEditor();
    void restyle();
    void edited();
    void submit();
    TextEditValue currentValue() const;
    void applyValue(const TextEditValue &value);
    void refreshState();
    void fitLines();

    AppTextFieldOptions _options;
    QLineEdit *_lineEditor = nullptr;
    QPlainTextEdit *_plainEditor = nullptr;
    TextEditValue _lastValue;
    bool _applying = false;
    bool _readOnly = false;
};

} // namespace quorvine::foundation
