#pragma once

#include "foundation/ui/app_text_style.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace quorvine::foundation {

//! The caller's decoration of a kit field: label, hint, prefix and suffix.
//! Icon widgets are handed over to the field that shows them.
struct InputDecoration
{
    QString labelText;
    QString hintText;
    QString prefixText;
    QString suffixText;
    QWidget *prefixIcon = nullptr;
    QWidget *suffixIcon = nullptr;
    //! The box the suffix icon sits in; none: the icon's own size.
    std::optional<QSize> suffixIconBox;
    std::optional<QSize> prefixIconBox;
    std::optional<bool> filled;
    std::optional<QColor> fillColor;
    std::optional<QMargins> contentPadding;
    //! False draws no outline at all.
    bool bordered = true;
    //! Shown under the field at the end; an empty text hides the length counter.
    std::optional<QString> counterText;
    //! The floating label's size in pixels; none: the kit's 12.
    std::optional<qreal> floatingLabelSize;
};

//! The outlined, filled frame of a kit field with its floating label. It
//! holds the input widget and the prefix and suffix; the field tells it
//! whether it has the focus, is empty and shows an error.
class InputDecorator : public QWidget
{
    Q_OBJECT

public:
    explicit InputDecorator(QWidget *parent = nullptr);

    void setDecoration(InputDecoration decoration);
    const InputDecoration &decoration() const { return _decoration; }
    //! Takes ownership of `input`, placed between prefix and suffix.
    void setInput(QWidget *input);
    QWidget *input() const { return _input; }

    void setFocused(bool focused);
    void setEmpty(bool empty);
    void setErrorShown(bool error);
    bool labelFloats() const;
    //! The hint the input should show now: only once the label floats.
    QString visibleHint() const;

    QMargins contentPadding() const;
    QColor borderColor() const;
    QColor fillColor() const;
    QColor labelColor() const;
    QColor textColor() const;
    QColor hintColor() const;

signals:
    //! A press on the frame outside the input and the affixes' own controls.
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void restyle();
    QFont labelFont(bool floating) const;
    int labelInset() const;

    InputDecoration _decoration;
    QPointer<QWidget> _input;
    QHBoxLayout *_row;
    QLabel *_prefixText = nullptr;
    QLabel *_suffixText = nullptr;
    QPointer<QWidget> _prefixBox;
    QPointer<QWidget> _suffixBox;
    bool _focused = false;
    bool _empty = true;
    bool _error = false;
};

} // namespace quorvine::foundation
