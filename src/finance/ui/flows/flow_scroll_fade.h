#pragma once

#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {
class FixedRowList;
}

namespace quorvine::finance {

//! A 7 px band along the top or bottom edge of a flows list that fades the
//! rows scrolled past it: shown while more than 0.5 px is hidden beyond that
//! edge, transparent for the mouse. White in a light workspace, else #2E2E2E.
class FlowScrollFade : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bandHeight = 7;

    FlowScrollFade(foundation::FixedRowList *list, bool top, const QString &key);

    bool top() const { return _top; }
    //! Moves the fade to another list.
    void setList(foundation::FixedRowList *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QPointer<foundation::FixedRowList> _list;
    bool _top;
    QMetaObject::Connection _value;
    QMetaObject::Connection _range;
};

} // namespace quorvine::finance
