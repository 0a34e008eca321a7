#pragma once

#include <QByteArray>
#include <QStringList>

namespace quorvine::finance {

//! The import template workbook: one sheet "收支导入" with the template's
//! header row and drop-down lists of the choice columns. The category list is
//! offered only for a short list of codes that a list formula can carry.
QByteArray financeImportTemplate(const QStringList &categoryCodes);

} // namespace quorvine::finance
