#include "foundation/components/table/table_value.h"

#include "foundation/components/table/table_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QEvent>
#include <cmath>
#include <QFontMetricsF>
#include <QVBoxLayout>

namespace quorvine::foundation {

TableValueLine::TableValueLine(QString text, bool secondary, QWidget *parent)
    : QLabel(parent)
    , _fullText(std::move(text))
    , _secondary(secondary)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    WorkspaceAppearance::watch(this, [this] { restyle(); });
    restyle();
}

QSize TableValueLine::sizeHint() const
{
    const QFontMetricsF metrics = tableFontMetrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(_fullText))) + 1, int(std::ceil(metrics.height()))};
}

QSize TableValueLine::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void TableValueLine::restyle()
{
    const Theme &theme = AppPalette::of(this);
    setFont(tableTextFont(theme));
    QPalette palette = this->palette();
    const QColor muted = theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant
                                                                 : theme.colors.onSurface;
    palette.setColor(QPalette::WindowText, _secondary ? muted : theme.colors.onSurface);
    palette.setColor(QPalette::Text, _secondary ? muted : theme.colors.onSurface);
    setPalette(palette);
    fit();
}

void TableValueLine::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void TableValueLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void TableValueLine::fit()
{
    const QFontMetricsF metrics = tableFontMetrics(font());
    const qreal room = contentsRect().width();
    const bool elided = metrics.horizontalAdvance(_fullText) > room + 0.5;
    _elided = elided;
    if (elided) {
        setTextInteractionFlags(Qt::NoTextInteraction);
        setText(metrics.elidedText(_fullText, Qt::ElideRight, room));
        setToolTip(escapedToolTip(_fullText));
    } else {
        setText(_fullText);
        setToolTip(QString());
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
}

TableValue::TableValue(const QString &text, std::optional<QString> secondaryText, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _primary = new TableValueLine(text, false, this);
    layout->addWidget(_primary);
    if (secondaryText) {
        _secondary = new TableValueLine(*secondaryText, true, this);
        layout->addWidget(_secondary);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

} // namespace quorvine::foundation
