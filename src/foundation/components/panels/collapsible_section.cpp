/*
 * Shows a checkable header button above optional content and keeps the two in step. Clicks and
 * outside callers both go through setExpanded(), which stores the state, has sync() apply it to
 * the header and content, and then emits the signal.
 */
#include "foundation/components/panels/collapsible_section.h"

#include "foundation/ui/theme.h"
#include "foundation/ui/theme_manager.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvine::foundation {

CollapsibleSection::CollapsibleSection(const QString &title, QWidget *content, bool initiallyExpanded, bool dividers,
                                       QWidget *parent)
    : QWidget(parent)
    , _content(content)
    , _expanded(initiallyExpanded)
    , _dividers(dividers)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _header = new QToolButton;
    _header->setText(title);
    _header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _header->setAutoRaise(true);
    _header->setCheckable(true);
    _header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _header->setMinimumHeight(36);
    // clicked comes from the user's action and not from setChecked(), so the setChecked() in
    // sync() does not lead back here.
    connect(_header, &QToolButton::clicked, this, [this](bool on) { setExpanded(on); });
    column->addWidget(_header);
    connect(this, &QObject::objectNameChanged, this, [this](const QString &key) {
        _header->setObjectName(key.isEmpty() ? QString() : key + QStringLiteral("-toggle"));
    });
    // Adding the content to the layout gives it this widget as parent before sync() may show it;
    // without a parent it would open as a window of its own.
    if (content)
        column->addWidget(content);
    sync();
}

QString CollapsibleSection::title() const
{
    return _header->text();
}

QAbstractButton *CollapsibleSection::toggle() const
{
    return _header;
}

void CollapsibleSection::setExpanded(bool expanded)
{
    if (_expanded == expanded) {
        // No signal for an unchanged state, but the button is realigned in case its check mark was
        // changed through toggle().
        sync();
        return;
    }
    _expanded = expanded;
    sync();
    emit expandedChanged(expanded);
}

void CollapsibleSection::sync()
{
    _header->setChecked(_expanded);
    _header->setArrowType(_expanded ? Qt::DownArrow : Qt::RightArrow);
    // The guarded pointer is null when no content was given or it has since been deleted.
    if (_content)
        _content->setVisible(_expanded);
    update();
}

void CollapsibleSection::paintEvent(QPaintEvent *)
{
    if (!_dividers || !_expanded)
        return;
    QPainter painter(this);
    const QColor line = ThemeManager::instance().theme().dividerColor;
    painter.fillRect(QRect(0, 0, width(), 1), line);
    // The last pixel row is height() - 1: in a tile 100 high the lines lie at y 0 and 99.
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);
}

} // namespace quorvine::foundation
