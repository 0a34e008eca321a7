#pragma once

#include "analytics/ui/users/tooltip_position.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QWidget;

namespace quorvine::analytics {

//! The hover bubble of a metric: shown while the pointer is over the
//! decorated child, in the child's window (a child of the top-level widget
//! that ignores the pointer), beside the child when `anchored`, else at the
//! pointer's height. The child is announced as title + "，" + message.
//! Owned by the child.
class MetricTooltip final : public QObject
{
    Q_OBJECT

public:
    static inline const QString bubbleKey = QStringLiteral("metric-tooltip-bubble");

    //! Decorates `child`; the texts are shown as plain text.
    static MetricTooltip *attach(QWidget *child, QString title, QString message, bool anchored = true);
    ~MetricTooltip() override;

    void setTexts(QString title, QString message);
    const QString &title() const { return _title; }
    const QString &message() const { return _message; }
    //! The bubble while shown, else none.
    QFrame *bubble() const;
    //! The layout of the bubble now shown.
    const std::optional<TooltipPosition> &position() const { return _position; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MetricTooltip(QWidget *child, QString title, QString message, bool anchored);

    void show(std::optional<qreal> pointerY);
    void hide();
    void layOut();
    void announce();

    QWidget *_child;
    QString _title;
    QString _message;
    bool _anchored;
    std::optional<qreal> _pointerY;
    std::optional<TooltipPosition> _position;
    QPointer<QFrame> _bubble;
    QPointer<QLabel> _titleLabel;
    QPointer<QLabel> _messageLabel;
};

} // namespace quorvine::analytics
