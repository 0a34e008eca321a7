/*
 * Holds the column vocabulary of import sheets: two fixed tables pairing header texts with the
 * keys their values are read under, and the recognition of proof headers, which may carry a
 * number. A raw header cell goes through financeImportHeader first, and financeProofColumn expects
 * that normalised text. The tables are built once, on first use, and handed out by reference.
 */
#include "finance/models/import/finance_import_columns.h"

#include "finance/models/finance_trim.h"

namespace quorvine::finance {

namespace {

struct ProofField
{
    QString header;
    QString field;
};

const QList<ProofField> &proofFields()
{
    static const QList<ProofField> fields{
        {QStringLiteral("发票凭证"), QStringLiteral("invoice_asset_ids")},
        {QStringLiteral("支付凭证"), QStringLiteral("payment_asset_ids")},
        {QStringLiteral("报销凭证"), QStringLiteral("reimbursement_asset_ids")},
    };
    return fields;
}

// Compares the whole text, so numbers and older spellings must be dealt with before the call.
std::optional<QString> proofField(const QString &header)
{
    for (const ProofField &proof : proofFields()) {
        if (proof.header == header)
            return proof.field;
    }
    return std::nullopt;
}

FinanceImportColumn column(const char16_t *header, const char *key, bool required = false)
{
    return {QString::fromUtf16(header), QString::fromUtf8(key), required};
}

// A proof column is keyed by its own header, the same text financeProofColumn returns for the
// unnumbered form.
FinanceImportColumn proof(const char16_t *header)
{
    return {QString::fromUtf16(header), QString::fromUtf16(header), false};
}

} // namespace

// Here payee_name is required, and the keys "parent" and "origin" stand where the template has the
// single "parent_no".
const QList<FinanceImportColumn> &financeImportLegacyColumns()
{
    static const QList<FinanceImportColumn> columns{
        column(u"父交易渠道交易号", "parent"),
        column(u"渠道交易号", "channel_trans_no"),
        column(u"类型", "record_type", true),
        column(u"项目分类", "category"),
        column(u"支付渠道", "channel", true),
        column(u"标题", "title", true),
        column(u"金额(元)", "amount", true),
        column(u"支付时间", "paid_at", true),
        column(u"付款方名称", "payer_name"),
        column(u"付款账号", "payer_account"),
        column(u"收款方名称", "payee_name", true),
        column(u"收款账号", "payee_account"),
        column(u"入账状态", "tax"),
        column(u"开票状态", "invoice"),
        column(u"报销状态", "reimbursement"),
        column(u"备注", "remark"),
        column(u"原收入渠道交易号", "origin"),
        proof(u"发票凭证"),
        proof(u"支付凭证"),
        proof(u"报销凭证"),
        column(u"付款开户行", "payer_bank_name"),
        column(u"收款开户行", "payee_bank_name"),
        column(u"付款方商户号", "payer_id"),
        column(u"收款方商户号", "payee_id"),
    };
    return columns;
}

// Some headers below keep full-width brackets, which a normalised cell no longer has, so a
// comparison must pass these texts through financeImportHeader too.
const QList<FinanceImportColumn> &financeImportTemplateColumns()
{
    static const QList<FinanceImportColumn> columns{
        column(u"支付时间", "paid_at", true),
        column(u"收支类型", "record_type", true),
        column(u"分类CODE", "category"),
        column(u"支付渠道", "channel", true),
        column(u"渠道商户号", "merchant"),
        column(u"渠道账号", "channel_account"),
        column(u"渠道名称", "owner"),
        column(u"渠道交易号", "channel_trans_no"),
        column(u"记录金额", "amount", true),
        column(u"标题", "title", true),
        column(u"付款人姓名", "payer_name"),
        column(u"付款人账号", "payer_account"),
        column(u"收款人姓名", "payee_name"),
        column(u"收款人账号", "payee_account"),
        column(u"付款方商户号", "payer_id"),
        column(u"收款方商户号", "payee_id"),
        column(u"开票状态", "invoice"),
        column(u"报销状态", "reimbursement"),
        column(u"入账状态", "tax"),
        proof(u"发票凭证"),
        proof(u"支付凭证"),
        proof(u"报销凭证"),
        column(u"退款请求号（仅支付宝退款）", "channel_refund_no"),
        column(u"付款开户行（仅银行）", "payer_bank_name"),
        column(u"收款开户行（仅银行）", "payee_bank_name"),
        column(u"备注", "remark"),
        column(u"关联的渠道交易号", "parent_no"),
    };
    return columns;
}

// For example, "*金额（元）" becomes "金额(元)", the spelling of the older table.
QString financeImportHeader(const QString &text)
{
    QString header;
    header.reserve(text.size());
    for (const QChar unit : text) {
        if (isFinanceBlank(unit) || unit == u'*' || unit == u'＊')
            continue;
        if (unit == u'（')
            header.append(u'(');
        else if (unit == u'）')
            header.append(u')');
        else
            header.append(unit);
    }
    return header;
}

std::optional<FinanceProofColumn> financeProofColumn(const QString &header)
{
    // Number 0 marks the unnumbered form and cannot clash with a numbered one, whose digits start
    // with 1 to 9.
    if (const std::optional<QString> field = proofField(header))
        return FinanceProofColumn{*field, header, 0};
    // The shortest prefix followed by a number without leading zero: the
    // number is the longest run of digits at the end that starts with 1-9.
    qsizetype digits = header.size();
    // For 支付凭证10 this steps back over "10" and stops at index 4. The first character is left to
    // the base even when it is a digit.
    while (digits > 1 && isAsciiDigit(header.at(digits - 1)))
        --digits;
    // Leading zeros go to the base: 支付凭证02 splits into 支付凭证0 and 2, and that base matches no
    // field.
    while (digits < header.size() && header.at(digits) == u'0')
        ++digits;
    // Nothing is left as a number, as in an ordinary header or in 支付凭证0.
    if (digits >= header.size() || digits == 0)
        return std::nullopt;
    QString base = header.left(digits);
    const QString numberText = header.mid(digits);
    // Older spellings are replaced before the key is formed, so 支付图片凭据2 and 支付凭证2 get the same key
    // and count as a repeated column. 发票图片 is accepted with the number 3 only.
    if (base == QStringLiteral("支付图片凭据"))
        base = QStringLiteral("支付凭证");
    else if (base == QStringLiteral("发票图片凭据"))
        base = QStringLiteral("发票凭证");
    else if (base == QStringLiteral("发票图片") && header == QStringLiteral("发票图片3"))
        base = QStringLiteral("发票凭证");
    const std::optional<QString> field = proofField(base);
    bool parsed = false;
    // A run of digits too large for an int fails to parse and makes the header no proof column,
    // instead of giving a wrapped number.
    const int number = numberText.toInt(&parsed);
    if (!field || !parsed)
        return std::nullopt;
    return FinanceProofColumn{*field, base + numberText, number};
}

bool isFinanceProofHeader(const QString &text)
{
    // Normalises first, because a stray space or "*" would defeat the exact comparison.
    return financeProofColumn(financeImportHeader(text)).has_value();
}

} // namespace quorvine::finance
