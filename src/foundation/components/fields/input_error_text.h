#pragma once

#include <QString>
#include <QWidget>

namespace quorvine::foundation {

//! The error line under a field or a composite input: the theme's error
//! colour at 12 px, weight 400, line height 1.4, wrapped to its width. A new
//! text is announced to assistive technology.
class InputErrorText : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal fontSize = 12;
    static constexpr qreal lineHeight = 1.4;

    explicit InputErrorText(const QString &text = QString(), QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    //! The error colour of the theme in effect here.
    QColor color() const;
    QFont textFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
};

} // namespace quorvine::foundation
