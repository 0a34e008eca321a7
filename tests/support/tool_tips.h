#pragma once

#include <QString>
#include <QTextDocument>

namespace quorvine::testing {

//! The text Qt shows for the tooltip `tip`: rich text when it looks like
//! markup (as QToolTip decides), plain text otherwise.
inline QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace quorvine::testing
