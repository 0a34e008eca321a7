#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {

//! The red count of pending items. Alone it is a widget the caller places;
//! attached to a child (a button), it is a sibling overlay at the child's
//! top-right corner, kept there on the child's moves and resizes, so the
//! child's box never clips it. It takes no mouse input and is announced as
//! "N 条待处理". A count of 0 or less shows nothing.
class AppCountBadge : public QWidget
{
    Q_OBJECT

public:
    explicit AppCountBadge(QWidget *parent = nullptr);
    ~AppCountBadge() override;

    void setCount(int count);
    int count() const { return _count; }
    //! The badge height and minimum width (14 in the sidebar, 16 on row buttons).
    void setBadgeSize(qreal size);
    qreal badgeSize() const { return _size; }
    //! Down from the child's top edge (y) and in from its right edge (x).
    void setOffset(QPoint offset);
    //! Puts the badge over `child`, as its sibling; null detaches it. An
    //! attached badge hides when its child is destroyed and is deleted later.
    void attachTo(QWidget *child);
    QWidget *child() const { return _child; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFont badgeFont() const;
    void sync();
    void place();

    int _count = 0;
    qreal _size = 14;
    QPoint _offset{0, 2};
    QPointer<QWidget> _child;
    QMetaObject::Connection _childGone;
};

} // namespace quorvine::foundation
