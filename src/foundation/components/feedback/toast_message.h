/*
 * Declares a text widget whose height follows its width, so a layout asks heightForWidth() once it
 * knows the width.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QTextDocument;

namespace quorvine::foundation {

//! The text of a toast: plain text, centred, wrapping, line height 1.4.
class ToastMessage : public QWidget
{
    Q_OBJECT

public:
    ToastMessage(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);

    QString text() const { return _text; }
    QColor color() const { return _color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Const, as it changes only the layout of the document pointed to; -1 turns wrapping off.
    void layoutTo(qreal width) const;

    QString _text;
    QColor _color;
    // Child of this widget, which deletes it.
    QTextDocument *_document;
};

} // namespace quorvine::foundation
