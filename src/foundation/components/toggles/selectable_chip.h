#pragma once

#include <QAbstractButton>
#include <QStringList>

namespace quorvine::foundation {

//! A switchable chip of a choice among many: the label on one line, cut with
//! an ellipsis, after a 14 px lock when the chip is locked. A checked chip is
//! tinted; an enabled chip has a one-pixel border (in the accent colour when
//! checked) and semi-bold text, a disabled one neither. Only an enabled chip
//! switches on a click. The tooltip lines show as plain text, also while the
//! chip is disabled.
class SelectableChip : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int height = 32;
    static constexpr int maxWidth = 220;
    static constexpr int lockSize = 14;

    explicit SelectableChip(const QString &text, QWidget *parent = nullptr);

    bool locked() const { return _locked; }
    void setLocked(bool locked);
    QStringList toolTipLines() const { return _toolTipLines; }
    void setToolTipLines(const QStringList &lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;

    bool _locked = false;
    QStringList _toolTipLines;
};

} // namespace quorvine::foundation
