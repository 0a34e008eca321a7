/*
 * Lays out one form row as a label and a control, and offers helpers for plain rows, switch rows
 * and dividers. A row has two arrangements, side by side and stacked, and switches between them
 * when its width crosses label width plus controlMinimum. Text and colours are handled separately
 * by restyle(), which runs on a theme or label change and leaves the geometry alone.
 */
#include "finance/ui/accounts/field_row.h"

#include "foundation/components/toggles/toggle_switch.h"
#include "foundation/ui/theme_manager.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace quorvine::finance {

using namespace foundation;

namespace {

class Divider final : public QWidget
{
public:
    Divider()
    {
        setFixedHeight(1);
        // The colour is read while painting, so a repaint is enough to follow a theme change.
        connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeManager::instance().theme().dividerColor);
    }
};

} // namespace

QWidget *formDivider()
{
    return new Divider;
}

FieldRow::FieldRow(const QString &label, QWidget *control, bool required, int labelWidth, QWidget *parent)
    : QWidget(parent)
    , _label(label)
    , _required(required)
    , _labelWidth(labelWidth)
    , _control(control)
{
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _labelWidget = new QLabel;
    _labelWidget->setTextFormat(Qt::RichText);
    _labelWidget->setWordWrap(true);
    _layout->addWidget(_labelWidget, 0, Qt::AlignTop);
    _layout->addWidget(_control, 1);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { restyle(); });
    restyle();
    // Only a provisional arrangement, as the row has not been laid out yet; resizeEvent() corrects
    // it once the real width is known.
    arrange(width());
}

void FieldRow::setLabel(const QString &label)
{
    if (label == _label)
        return;
    _label = label;
    restyle();
}

void FieldRow::setLabelWidth(int width)
{
    if (width == _labelWidth)
        return;
    _labelWidth = width;
    // Runs even if the arrangement stays the same, because the label's fixed width has to be
    // renewed.
    arrange(this->width());
}

void FieldRow::restyle()
{
    const Theme &theme = ThemeManager::instance().theme();
    // The labels are this form's own constants, never operator text.
    QString text = _label.toHtmlEscaped();
    if (_required)
        text += QStringLiteral("<span style=\"color:%1\"> *</span>").arg(theme.colors.error.name());
    _labelWidget->setText(text);
    // The accessible name takes the raw label, without the HTML escaping and markup of the visible
    // text.
    _labelWidget->setAccessibleName(_required ? _label + QStringLiteral("，必填") : _label);
    QPalette palette = _labelWidget->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurfaceVariant);
    _labelWidget->setPalette(palette);
}

void FieldRow::arrange(int width)
{
    // With a label width of 104 the limit is 104 + 236 = 340: a row of 340 is side by side, one of
    // 339 is stacked.
    _sideBySide = width >= _labelWidth + controlMinimum;
    if (_sideBySide) {
        _layout->setDirection(QBoxLayout::LeftToRight);
        _layout->setSpacing(12);
        _labelWidget->setFixedWidth(_labelWidth);
        _labelWidget->setContentsMargins(0, 10, 0, 0);
    } else {
        _layout->setDirection(QBoxLayout::TopToBottom);
        _layout->setSpacing(6);
        // setFixedWidth() sets both the minimum and the maximum, so both must be released or the
        // stacked label would keep its old column width.
        _labelWidget->setMinimumWidth(0);
        _labelWidget->setMaximumWidth(QWIDGETSIZE_MAX);
        _labelWidget->setContentsMargins(0, 0, 0, 0);
    }
}

void FieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= _labelWidth + controlMinimum;
    // Rearranges only when the limit is crossed, so ordinary resizing does not touch the layout
    // settings again.
    if (wide != _sideBySide)
        arrange(event->size().width());
}

FieldRow *fieldRow(const QString &label, QWidget *control, bool required, int labelWidth)
{
    return new FieldRow(label, control, required, labelWidth);
}

FieldRow *switchRow(const QString &label, const QString &key, bool value, std::function<void(bool)> onChanged,
                    int labelWidth)
{
    auto *holder = new QWidget;
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 6, 0, 6);
    auto *toggle = new ToggleSwitch;
    toggle->setObjectName(key);
    toggle->setAccessibleName(label);
    // The value is set before the handler is installed, so the initial state cannot trigger a
    // change callback.
    toggle->setValue(value);
    toggle->setOnChanged(std::move(onChanged));
    line->addWidget(toggle);
    line->addStretch(1);
    return new FieldRow(label, holder, false, labelWidth);
}

ToggleSwitch *rowSwitch(FieldRow *row)
{
    // Searches below the control, since switchRow() wraps the switch in a holder; gives null for a
    // null row or a control without a switch.
    return row ? row->control()->findChild<ToggleSwitch *>() : nullptr;
}

} // namespace quorvine::finance
