#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace quorvine::foundation {
class ModelCheckBox;
}

namespace quorvine::finance {

class ElidedText;

//! One choice of the flow filter: a 36 x 36 box and its label, tappable as a
//! whole. Tapping runs the change with the opposite of the value; the owner
//! sets the new value.
class FilterCheck : public QAbstractButton
{
    Q_OBJECT

public:
    //! `key` goes on the box. `wholeLabel`: never cut.
    FilterCheck(QString label, bool value, std::function<void(bool)> onChange, bool wholeLabel, QString key,
                QWidget *parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);
    foundation::ModelCheckBox *box() const { return _box; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle();

    bool _value;
    std::function<void(bool)> _onChange;
    foundation::ModelCheckBox *_box;
    QWidget *_label;
};

} // namespace quorvine::finance
