#pragma once

#include "authorization/sidebar_role.h"

#include <QColor>
#include <QWidget>

namespace quorvine::app {

//! One sidebar role ("sidebar-role-" + id): its icon, when the exact role
//! name has one, and its name on one line. As wide as its text plus padding
//! (and icon), never wider than the width it is given; a cut name ends in an
//! ellipsis.
class WorkspaceRoleLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int labelHeight = 30;
    static constexpr int padding = 8;
    static constexpr int iconSize = 16;
    static constexpr int iconGap = 5;

    explicit WorkspaceRoleLabel(const authorization::SidebarRole &role, QWidget *parent = nullptr);

    //! The icon of exactly `roleName`, or empty.
    static QString iconAsset(const QString &roleName);
    //! The padding and icon around the text: 16, plus 21 with an icon.
    static int extraWidth(bool hasIcon);
    //! The width of a label whose text is `naturalWidth` wide within `maximum`.
    static int labelWidth(qreal naturalWidth, bool hasIcon, int maximum);

    const authorization::SidebarRole &role() const { return _role; }
    void setColors(const QColor &foreground, const QColor &background);
    QColor foreground() const { return _foreground; }
    QColor background() const { return _background; }
    bool hasIcon() const { return !_icon.isEmpty(); }
    //! The name as drawn in the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QFont textFont() const;
    qreal naturalWidth() const;

    authorization::SidebarRole _role;
    QString _icon;
    QColor _foreground = QColor::fromRgba(0xFF666666);
    QColor _background = Qt::white;
};

} // namespace quorvine::app
