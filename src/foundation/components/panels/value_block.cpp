/*
 * Builds a caption over a value line once, in the constructor, and afterwards reacts only to
 * double clicks on that line. `present()` decides both what is shown and whether copying is
 * offered, so the text, the tooltip and the event filter agree. The value and the options never
 * change after construction, so the label needs no refresh.
 */
#include "foundation/components/panels/value_block.h"

#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/platform/clipboard_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvine::foundation {

ValueBlock::ValueBlock(const QString &label, const QString &value, Options options, QWidget *parent)
    : QWidget(parent)
    , _label(label)
    , _value(value)
    , _options(std::move(options))
{
    const Theme &theme = AppPalette::of(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto *caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("value-block-label"));
    caption->setTextFormat(Qt::PlainText);
    QFont small = caption->font();
    small.setPixelSize(12);
    caption->setFont(small);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, withOpacity(theme.colors.onSurface, 0.68));
    caption->setPalette(palette);
    column->addWidget(caption);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (_options.icon) {
        _options.icon->setParent(this);
        row->addWidget(_options.icon, 0, Qt::AlignTop);
    }
    _valueLabel = new QLabel(this);
    _valueLabel->setObjectName(QStringLiteral("value-block-value"));
    _valueLabel->setTextFormat(Qt::PlainText);
    _valueLabel->setWordWrap(true);
    _valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _valueLabel->setText(shownText());
    QString tip = _options.toolTip.value_or(QString());
    // The copy hint replaces the caller's tooltip only while there is something to copy; an absent
    // value keeps the caller's tip.
    if (_options.onCopied && present())
        tip = QStringLiteral("双击复制") + _label;
    if (!tip.isEmpty())
        _valueLabel->setToolTip(escapedToolTip(tip));
    // Mouse events over the text go to the label, so this block sees the double click only as its
    // filter.
    _valueLabel->installEventFilter(this);
    row->addWidget(_valueLabel, 1);
    column->addLayout(row);
}

bool ValueBlock::present() const
{
    // With copying on, two spaces count as absent and `emptyText` is shown; with copying off they
    // are present and shown unchanged.
    return _options.onCopied ? !_value.trimmed().isEmpty() : !_value.isEmpty();
}

QString ValueBlock::shownText() const
{
    return present() ? _value : _options.emptyText;
}

bool ValueBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _valueLabel && event->type() == QEvent::MouseButtonDblClick && _options.onCopied && present()) {
        const bool copied = copyToClipboard(_value);
        // The callback may close what holds this block.
        const auto onCopied = _options.onCopied;
        onCopied(copied);
        // Consumed, so the label does not also run its own double-click word selection.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvine::foundation
