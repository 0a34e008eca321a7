/*
 * Builds the panel shown in place of a missing screen: a centred label under the caller's header.
 */
#include "app/hosts/development_panel.h"

#include "foundation/components/panels/work_panel.h"

#include <QLabel>

namespace quorvine::app {

QWidget *developmentPanel(QWidget *header, const QString &key, QMargins padding, QWidget *parent)
{
    auto *notice = new QLabel(developmentNotice);
    notice->setObjectName(QStringLiteral("development-notice"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setTextFormat(Qt::PlainText);
    auto *panel = new foundation::WorkPanel(notice, header, {}, padding, parent);
    // The key becomes the object name, by which the panel can be found among its parent's
    // children.
    panel->setObjectName(key);
    return panel;
}

} // namespace quorvine::app
