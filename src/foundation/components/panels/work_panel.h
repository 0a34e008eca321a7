#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace quorvine::foundation {

//! The framed card that holds a module page: an optional header with its
//! actions (each group wraps when narrow), then the body taking the rest of
//! the height. Follows the workspace appearance; only the dark look casts a shadow.
class WorkPanel : public QWidget
{
    Q_OBJECT

public:
    static QMargins modulePadding() { return QMargins(12, 12, 12, 6); }

    //! Takes ownership of `body`, `header` and the `actions`.
    WorkPanel(QWidget *body, QWidget *header = nullptr, QList<QWidget *> actions = {},
              QMargins padding = modulePadding(), QWidget *parent = nullptr);

    QWidget *body() const { return _body; }
    QWidget *header() const { return _header; }
    QList<QWidget *> actions() const;
    QMargins padding() const { return _padding; }
    bool light() const;

    QColor background() const;
    QColor borderColor() const;
    QColor bodyTextColor() const;
    //! The shadow drawn under the panel, or none.
    bool castsShadow() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    QPointer<QWidget> _body;
    QPointer<QWidget> _header;
    QList<QPointer<QWidget>> _actions;
    QMargins _padding;
};

} // namespace quorvine::foundation
