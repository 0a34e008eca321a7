/*
 * Returns plain text unchanged and wraps escaped markup in an element that preserves white space.
 */
#include "foundation/components/feedback/tool_tip_text.h"

#include <QTextDocument>

namespace quorvine::foundation {

QString escapedToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt style=\"white-space:pre\">%1</qt>").arg(text.toHtmlEscaped());
}

} // namespace quorvine::foundation
