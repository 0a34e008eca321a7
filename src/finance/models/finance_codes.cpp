/*
 * Maps the channel and category codes of finance records to display text and takes apart the order
 * numbers that refer to parent flows. The functions keep no state beyond two patterns built on
 * first use, and an unknown code comes back as it is instead of failing. Splitting does not judge
 * the fragments, so a caller that needs well-formed references tests each one afterwards.
 */
#include "finance/models/finance_codes.h"

#include "finance/models/finance_trim.h"

#include <QRegularExpression>
#include <QSet>

namespace quorvine::finance {

namespace {

const QRegularExpression &parentReferencePattern()
{
    // "^[^\s:]{1,128}(:[^\s:]{1,128})?$" with \s spelled out as the white space
    // of the pattern dialect (Unicode spaces, line terminators and U+FEFF):
    // PCRE2 without Unicode properties would only exclude ASCII blanks.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "^[^\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}"
        "\\x{FEFF}:]{1,128}(:[^\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
        "\\x{205F}\\x{3000}\\x{FEFF}:]{1,128})?$")));
    return pattern;
}

} // namespace

QString financeChannelCode(const QString &code)
{
    // The comparison is exact, so "wechat" in lower case passes through unchanged.
    return code == u"WECHAT" ? QStringLiteral("WXPAY") : code;
}

QString financeChannelLabel(const QString &code)
{
    if (code == u"WXPAY")
        return QStringLiteral("微信");
    if (code == u"ALIPAY")
        return QStringLiteral("支付宝");
    if (code == u"BANK")
        return QStringLiteral("银行");
    return code;
}

QString financeCategoryLabel(const QString &code, const QString &name)
{
    // A name that differs from the code wins: ORVIK named "ORVIK" shows "Orvik", while ORVIK named
    // "Lab" shows "Lab".
    if (code != name)
        return name;
    if (code == u"ORVIK")
        return QStringLiteral("Orvik");
    if (code == u"DEVELOP")
        return QStringLiteral("公司内部");
    return name;
}

bool isFinanceParentReference(const QString &text)
{
    // The whole text has to match: "A1" and "A1:R2" pass, "A1:", ":R2" and "A1:R2:3" do not.
    return parentReferencePattern().match(text).hasMatch();
}

QStringList splitFinanceParentNumbers(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,，]"));
    QStringList numbers;
    QSet<QString> seen;
    for (const QString &fragment : text.split(separators)) {
        const QString number = financeTrim(fragment);
        // The set answers the repeat test while the list keeps the order: "B, A，B,," gives B, A.
        if (number.isEmpty() || seen.contains(number))
            continue;
        seen.insert(number);
        numbers.append(number);
    }
    return numbers;
}

QString financeCompletionProofMessage(const QString &statusLabel, const QString &proofLabel)
{
    return statusLabel + QStringLiteral("改为已完成前，请先上传") + proofLabel;
}

} // namespace quorvine::finance
