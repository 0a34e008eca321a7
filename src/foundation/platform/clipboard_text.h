#pragma once

#include <QString>

namespace quorvine::foundation {

//! Puts `text` on the system clipboard as plain text and reads it back:
//! Qt's clipboard reports no failure (another owner, no display), so a
//! text that does not come back is the failure. Answers whether it did.
bool copyToClipboard(const QString &text);

} // namespace quorvine::foundation
