#pragma once

#include <QString>
#include <QTextDocument>

namespace quorvine::tenancy {

//! A tool tip that shows `text` as written, line breaks kept, even when it
//! looks like markup.
inline QString plainTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>");
}

} // namespace quorvine::tenancy
