/*
 * Sets the clipboard text and compares what it then holds; the answer is also false when Qt gives
 * no clipboard object.
 */
#include "foundation/platform/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvine::foundation {

bool copyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return clipboard->text() == text;
}

} // namespace quorvine::foundation
