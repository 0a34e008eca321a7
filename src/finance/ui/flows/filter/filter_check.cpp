/*
 * A labelled check whose owner holds the truth: a click on the box or anywhere else on the row
 * ends in the same toggle, which only reports the wanted value. The tick moves when the owner
 * answers with setValue, so a change that the owner ignores leaves the display as it was.
 */
#include "finance/ui/flows/filter/filter_check.h"

#include "finance/ui/elided_text.h"
#include "foundation/components/toggles/model_check_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::finance {

FilterCheck::FilterCheck(QString label, bool value, std::function<void(bool)> onChange, bool wholeLabel, QString key,
                         QWidget *parent)
    : QAbstractButton(parent)
    , _value(value)
    , _onChange(std::move(onChange))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint on mouse enter and leave, which the hover fill in paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(0);
    _box = new foundation::ModelCheckBox;
    _box->setObjectName(key);
    _box->setFixedSize(36, 36);
    _box->setAccessibleName(label);
    _box->setOnToggle([this] { toggle(); });
    row->addWidget(_box);
    if (wholeLabel) {
        auto *text = new QLabel(label);
        text->setTextFormat(Qt::PlainText);
        _label = text;
    } else {
        auto *text = new ElidedText(label);
        _label = text;
    }
    // Clicks on the label fall through to this button and arrive as its clicked signal.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_label, 1);
    connect(this, &QAbstractButton::clicked, this, [this] { toggle(); });
    setValue(value);
}

void FilterCheck::setValue(bool value)
{
    _value = value;
    _box->setState(value);
}

// Leaves the stored value alone: at false it reports true, and keeps reporting true until setValue
// is called.
void FilterCheck::toggle()
{
    if (_onChange)
        _onChange(!_value);
}

QSize FilterCheck::sizeHint() const
{
    return layout()->sizeHint();
}

QSize FilterCheck::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void FilterCheck::paintEvent(QPaintEvent *)
{
    if (!underMouse())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    QColor hover = palette().color(QPalette::WindowText);
    hover.setAlphaF(0.06);
    painter.fillPath(path, hover);
}

} // namespace quorvine::finance
