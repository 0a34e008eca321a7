#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace quorvine::finance {

//! One segment of `Segments`: a checkable button, so the selected state
//! reaches accessibility.
class Segment : public QAbstractButton
{
    Q_OBJECT

public:
    Segment(const QString &key, const QString &label, QWidget *parent = nullptr);

    const QString &key() const { return _key; }
    //! Shows the selected fill, animated over 160 ms unless motion is reduced.
    void setSelected(bool selected);
    //! How far the selected fill is shown, 0 to 1.
    qreal fill() const { return _fill; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _key;
    qreal _fill = 0;
    QVariantAnimation *_animation;
};

//! The income/expense selector of the flow sheet: a 32 high track with one
//! equal segment per option, keyed "finance-segment-" and the option key. A
//! tap calls `onChanged` with its key, also on the selected one; without
//! `onChanged` taps do nothing.
class Segments : public QWidget
{
    Q_OBJECT

public:
    using Options = QList<QPair<QString, QString>>;

    Segments(QString value, Options options, std::function<void(QString)> onChanged = {}, QWidget *parent = nullptr);

    const QString &value() const { return _value; }
    void setValue(QString value);
    void setOnChanged(std::function<void(QString)> onChanged);
    Segment *segment(const QString &key) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _value;
    std::function<void(QString)> _onChanged;
    QList<Segment *> _segments;
};

} // namespace quorvine::finance
