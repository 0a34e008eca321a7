#pragma once

#include <QString>
#include <QStringList>

namespace quorvine::finance {

//! "WECHAT" becomes "WXPAY"; every other code is returned as it is.
QString financeChannelCode(const QString &code);
//! 微信, 支付宝 or 银行 for WXPAY, ALIPAY and BANK; any other code unchanged.
QString financeChannelLabel(const QString &code);
//! The name, except that a category whose name is still its code shows the
//! built-in label of the system codes ORVIK ("Orvik") and DEVELOP ("公司内部").
QString financeCategoryLabel(const QString &code, const QString &name);
//! An order number, optionally ":" and a refund request number (REFUND for an
//! Alipay refund without one); each part 1 to 128 characters without white
//! space or ":".
bool isFinanceParentReference(const QString &text);
//! The trimmed, non-empty fragments between "," and "，", first occurrences
//! only, in order. The fragments are not checked as references.
QStringList splitFinanceParentNumbers(const QString &text);
//! "<status>改为已完成前，请先上传<proof>".
QString financeCompletionProofMessage(const QString &statusLabel, const QString &proofLabel);

} // namespace quorvine::finance
