#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace quorvine::foundation {

class TabIndex;

//! The tab strip of a workspace page with sibling pages: one 138 x 34 tab
//! per label in a rounded box with 5 of padding, the selected tab filled in
//! the theme's secondary colour. Tabs are keyed by the strip's key, "-" and
//! their index. A tap moves the shared `TabIndex` and calls `onTap`.
class MenuTab : public QWidget
{
    Q_OBJECT

public:
    MenuTab(QStringList labels, TabIndex *controller, QWidget *parent = nullptr);

    void setOnTap(std::function<void(int)> onTap) { _onTap = std::move(onTap); }
    QList<QAbstractButton *> tabs() const;
    TabIndex *controller() const { return _controller; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rekey();
    void sync();

    QStringList _labels;
    QPointer<TabIndex> _controller;
    std::function<void(int)> _onTap;
    QList<QAbstractButton *> _tabs;
};

} // namespace quorvine::foundation
