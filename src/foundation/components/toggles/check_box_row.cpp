/*
 * Lays out a checkbox beside a title and a second line, and turns clicks on either part into one
 * request. A click on the box comes in through its toggle action and a click elsewhere on the row
 * through mouseReleaseEvent; both end in toggle(). That hands the owner the opposite of the shown
 * state and leaves the box as it is until the owner calls setChecked.
 */
#include "foundation/components/toggles/check_box_row.h"

#include "foundation/components/toggles/model_check_box.h"
#include "foundation/ui/theme_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quorvine::foundation {

CheckBoxRow::CheckBoxRow(const QString &key, const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , _box(new ModelCheckBox)
    , _title(new QLabel(title))
    , _subtitle(new QLabel(subtitle))
{
    _box->setObjectName(key);
    _box->setAccessibleName(title);
    _box->setOnToggle([this] { toggle(); });
    for (QLabel *label : {_title, _subtitle}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    QFont strong = _title->font();
    strong.setWeight(QFont::DemiBold);
    _title->setFont(strong);
    QPalette muted = _subtitle->palette();
    muted.setColor(QPalette::WindowText, ThemeManager::instance().theme().colors.onSurfaceVariant);
    _subtitle->setPalette(muted);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(8);
    row->addWidget(_box, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
}

void CheckBoxRow::setChecked(bool checked)
{
    _box->setState(checked);
}

bool CheckBoxRow::isChecked() const
{
    // The mixed state counts as unchecked, so toggle() on a mixed box asks for true.
    return _box->state() == std::optional<bool>(true);
}

void CheckBoxRow::setOnChanged(std::function<void(bool)> onChanged)
{
    _onChanged = std::move(onChanged);
    // A handler also makes the box usable again, so setUsable(false) has to follow this call to
    // last.
    _box->setUsable(static_cast<bool>(_onChanged));
}

void CheckBoxRow::setUsable(bool usable)
{
    _box->setUsable(usable && _onChanged);
}

void CheckBoxRow::setSubtitle(const QString &subtitle)
{
    _subtitle->setText(subtitle);
}

void CheckBoxRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A release after dragging off the row still arrives here, but does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _box->isEnabled())
        toggle();
    QWidget::mouseReleaseEvent(event);
}

void CheckBoxRow::toggle()
{
    if (_onChanged && _box->isEnabled())
        _onChanged(!isChecked());
}

} // namespace quorvine::foundation
