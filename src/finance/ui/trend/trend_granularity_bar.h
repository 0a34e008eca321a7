#pragma once

#include "finance/ui/trend/capsule_inner_shadow_painter.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace quorvine::finance {

//! One choice of the day/week/month switch, 38 x 18: a pill when selected.
class TrendGranularityOption : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QSize optionSize{38, 18};

    TrendGranularityOption(const QString &label, bool selected, std::function<void()> onTap,
                           QWidget *parent = nullptr);

    bool selected() const { return _selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return optionSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected;
    CapsuleInnerShadowPainter _shade;
};

//! The trend's "日 / 周 / 月" switch on a capsule. A tap on any option, the
//! selected one included, hands its code to the callback.
class TrendGranularityBar : public QWidget
{
    Q_OBJECT

public:
    //! "DAY", "WEEK" and "MONTH" with their labels, in order.
    static const QList<std::pair<QString, QString>> &options();

    TrendGranularityBar(const QString &selected, std::function<void(QString)> onChange, QWidget *parent = nullptr);

    void setSelected(const QString &code);
    const QString &selected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _selected;
    std::function<void(QString)> _onChange;
    QList<TrendGranularityOption *> _options;
    QImage _glow;
};

} // namespace quorvine::finance
