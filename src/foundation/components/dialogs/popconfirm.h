#pragma once

#include <QCoroTask>
#include <QRect>
#include <QString>
#include <QWidget>

namespace quorvine::foundation {

//! Opens a confirm bubble next to `context` (the control that asked) on the
//! root navigator, over a transparent barrier; true only when the operator
//! pressed the confirm button ("popconfirm-confirm"), false for the cancel
//! button ("popconfirm-cancel"), the barrier or Escape.
QCoro::Task<bool> showPopconfirm(QWidget *context, QString message, QString confirmLabel,
                                 QString cancelLabel = QStringLiteral("取消"), bool danger = true);

//! Where a bubble of preferred `size` goes in an area of `areaSize` for an
//! anchor at `anchor` (both in the area's coordinates): at most the area less
//! 8 on every side, centred on the anchor and kept 8 from the side edges,
//! 8 above the anchor or, when that leaves less than 8 at the top, 8 below it.
QRect popconfirmBubbleRect(QSize areaSize, const QRect &anchor, QSize size);

//! The bubble itself: message, then cancel and confirm buttons at the end.
class PopconfirmBubble : public QWidget
{
    Q_OBJECT

public:
    PopconfirmBubble(const QString &message, const QString &confirmLabel, const QString &cancelLabel, bool danger,
                     QWidget *parent = nullptr);

    QColor background() const;
    QColor borderColor() const;
    //! The width that fits the message on one line and the buttons.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_message;
    QWidget *_buttons;
};

} // namespace quorvine::foundation
