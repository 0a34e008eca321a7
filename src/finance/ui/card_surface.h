#pragma once

#include <QMargins>
#include <QWidget>

namespace quorvine::finance {

//! The card of the finance overview page: white in the light appearance,
//! #2E2E2E in the dark one, corner radius 8, its child inside `contentInsets`.
class CardSurface : public QWidget
{
    Q_OBJECT

public:
    CardSurface(QMargins contentInsets, QWidget *child = nullptr, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    //! Replaces the child; the old one is deleted.
    void setChild(QWidget *child);
    static QColor fill(const QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_child = nullptr;
};

} // namespace quorvine::finance
