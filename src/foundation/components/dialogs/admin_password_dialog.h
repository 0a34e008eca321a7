#pragma once

#include "foundation/components/fields/text_input_formatter.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace quorvine::foundation {

class AppButton;
class AppDialogHeader;

//! Asks for the six-digit administrator password before a sensitive write.
//! Completes with the six digits ("0" to "9") when the operator confirms, and
//! with none when the dialog is closed any other way (its close button, the
//! barrier, Escape, the navigator popping it); on none the caller sends
//! nothing. Only the form is checked here; the service decides whether the
//! password is right.
QCoro::Task<std::optional<QString>> showAdminPasswordDialog(QWidget *context);

//! The body `showAdminPasswordDialog` opens: one hidden password field
//! ("admin-password-field") that takes every keystroke and paste, six boxes
//! ("admin-password-digit-0" to "-5") that only show it, and the confirm
//! button ("admin-password-submit"), enabled exactly for six digits.
//!
//! The typed digits are wiped from the field, together with its undo
//! history, on submit and whenever the dialog ends. That is as far as a
//! `QString` allows: buffers Qt has already released are not overwritten.
class AdminPasswordDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumDialogWidth = 520;
    //! Below this width the dialog uses its compact padding and box spacing.
    static constexpr int compactWidth = 440;
    static constexpr int digitCount = 6;

    explicit AdminPasswordDialog(QWidget *parent = nullptr);
    ~AdminPasswordDialog() override;

    QLineEdit *field() const { return _field; }
    AppButton *submitButton() const { return _submit; }
    AppDialogHeader *header() const { return _header; }

    //! The box the next digit goes to: the anchor of the field's selection,
    //! clamped to the six boxes.
    int activeIndex() const;
    //! Whether the hidden field holds the keyboard focus.
    bool entryFocused() const;
    //! Whether box `index` shows a dot.
    bool boxFilled(int index) const;
    //! The border of box `index` in the current focus and theme.
    QColor boxBorderColor(int index) const;
    bool compact() const { return _compact; }

    //! Box `index` was tapped: focuses the field and selects the digit there,
    //! or puts the caret at the end when no digit stands there yet.
    void selectDigit(int index);
    //! The confirm action: closes the dialog with the digits, once, and only
    //! when six digits stand in the field.
    void submit();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TextEditValue fieldValue() const;
    void applyValue(const TextEditValue &value);
    void edited();
    void caretMoved();
    void clearEntry();
    void setCompact(bool compact);
    void layoutStrip();
    void restyle();
    void sync();
    int padding() const;

    QScrollArea *_scroll = nullptr;
    QWidget *_body = nullptr;
    QVBoxLayout *_column = nullptr;
    AppDialogHeader *_header = nullptr;
    QWidget *_strip = nullptr;
    QLineEdit *_field = nullptr;
    QList<QWidget *> _boxes;
    AppButton *_submit = nullptr;
    QList<TextInputFormatter> _formatters;
    TextEditValue _last;
    bool _applying = false;
    bool _submitted = false;
    bool _compact = false;
};

} // namespace quorvine::foundation
