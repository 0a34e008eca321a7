/*
 * Turns the text of a flow draft into the JSON body the service takes, or into one failure that
 * lists a message per faulty field. The checks run in a fixed order through a collector, which
 * turns a format failure into a stored message and lets the next check go on. The body is put
 * together after the collector has proved empty, so that part can read every checked value without
 * testing it again. When a stored flow is edited, it loosens some checks and decides which stored
 * values are sent back untouched.
 */
#include "finance/models/finance_flow_body.h"

#include "finance/models/finance_codes.h"
#include "finance/models/finance_money.h"
#include "finance/models/finance_trim.h"
#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "foundation/failure.h"

#include <QRegularExpression>

#include <utility>

namespace quorvine::finance {

using foundation::AppTime;
using foundation::DomainId;
using foundation::FieldFailures;
using foundation::FormatFailure;
using foundation::Json;

namespace {

using OptionalText = std::optional<QString>;

const QString kIncome = QStringLiteral("INCOME");
const QString kOutcome = QStringLiteral("OUTCOME");
const QString kBank = QStringLiteral("BANK");
const QString kCompleted = QStringLiteral("COMPLETED");

bool isChannel(const QString &channel)
{
    return channel == QLatin1String("WXPAY") || channel == QLatin1String("ALIPAY") || channel == kBank;
}

bool isStatus(const QString &status)
{
    // Empty means that no status is chosen; it is valid and goes out as null.
    return status.isEmpty() || status == QLatin1String("NO_NEED") || status == QLatin1String("PENDING")
        || status == kCompleted;
}

//! The trimmed text, none when empty; "请填写<label>" when required and empty,
//! "<label>最多 <n> 字" past `maximum` UTF-16 units.
OptionalText boundedText(const QString &value, const QString &label, qsizetype maximum, bool required = false)
{
    // Trimming comes before both tests, so a value of blanks counts as empty and outer blanks do
    // not use up the maximum.
    const QString text = financeTrim(value);
    if (text.isEmpty()) {
        if (required)
            throw FormatFailure(QStringLiteral("请填写") + label);
        return std::nullopt;
    }
    if (text.size() > maximum)
        throw FormatFailure(label + QStringLiteral("最多 ") + QString::number(maximum) + QStringLiteral(" 字"));
    return text;
}

//! Asset ids separated by runs of ",", "，" and white space; each a DomainId.
QList<DomainId> proofIds(const QString &text)
{
    // The Unicode option lets \s match wide blanks such as U+3000 as well as ASCII ones.
    static const QRegularExpression separators(QStringLiteral("[,，\\s]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QList<DomainId> ids;
    if (financeTrim(text).isEmpty())
        return ids;
    for (const QString &token : text.split(separators, Qt::SkipEmptyParts)) {
        DomainId id(token);
        // A repeated id is refused rather than dropped: "7,8 7" throws, whereas typed parent
        // numbers merge their repeats.
        if (ids.contains(id))
            throw FormatFailure(QStringLiteral("同一类凭证不能重复"));
        ids.append(std::move(id));
    }
    return ids;
}

const QString kParentLimit = QStringLiteral("关联的渠道方订单号（关联的渠道方交易号）最多 100 个");
const QString kParentShape = QStringLiteral(
    "关联的渠道方订单号（关联的渠道方交易号）格式应为“订单号”或“订单号:退款请求号”（支付宝退款无退款请求号写“订单号:REFUND”），每段最多 128 字且不含空白");

//! The typed parent numbers, trimmed, without empties and repeats.
QStringList parentNumbers(const QStringList &typed, qsizetype parentIdCount)
{
    QStringList numbers;
    for (const QString &value : typed) {
        const QString number = financeTrim(value);
        if (!number.isEmpty() && !numbers.contains(number))
            numbers.append(number);
    }
    // Picked ids and typed numbers share one limit, counted after repeats are merged: 60 ids with
    // 40 distinct numbers pass, with 41 they throw. The limit is tested before the shape, so a
    // list that breaks both reports the limit.
    if (parentIdCount + numbers.size() > 100)
        throw FormatFailure(kParentLimit);
    for (const QString &number : numbers) {
        if (!isFinanceParentReference(number))
            throw FormatFailure(kParentShape);
    }
    return numbers;
}

Json optionalJson(const OptionalText &text)
{
    // None becomes null here but an empty string in textOrEmpty; the body uses one or the other
    // depending on the key.
    return text ? Json(text->toStdString()) : Json(nullptr);
}

Json textOrEmpty(const OptionalText &text)
{
    return Json(text.value_or(QString()).toStdString());
}

Json statusJson(const QString &status)
{
    return status.isEmpty() ? Json(nullptr) : Json(status.toStdString());
}

Json idList(const QList<DomainId> &ids)
{
    Json list = Json::array();
    for (const DomainId &id : ids)
        list.push_back(id.toJson());
    return list;
}

//! Collects one message per field key, the first one a key gets.
class FieldCollector
{
public:
    // Runs one read and turns its FormatFailure into the message for `key`; any other exception
    // leaves the collector and ends the whole build. A read that returns an optional itself gives
    // a nested optional, which callers flatten with value_or(std::nullopt), so a failed field and
    // an empty one look alike afterwards.
    template<typename Read>
    auto check(const QString &key, Read read) -> std::optional<std::invoke_result_t<Read>>
    {
        try {
            return read();
        } catch (const FormatFailure &failure) {
            store(key, failure.message());
            return std::nullopt;
        }
    }

    void store(const QString &key, const QString &message)
    {
        // Fields stay in the order in which they first failed, and a later message for the same
        // key is dropped.
        if (!has(key))
            _fields.append({key, message});
    }

    bool has(const QString &key) const
    {
        for (const auto &field : _fields) {
            if (field.first == key)
                return true;
        }
        return false;
    }

    bool empty() const { return _fields.isEmpty(); }
    // Moves the messages out, so it is meant to be the last call on a collector.
    FieldFailures::Fields take() { return std::move(_fields); }

private:
    FieldFailures::Fields _fields;
};

} // namespace

Json financeFlowBody(const FinanceFlowDraft &draft, const QDateTime &now, const FinanceFlowBodyOptions &options)
{
    const std::optional<FinanceFlow> &original = options.original;
    const bool manual = options.manual;
    const bool income = draft.recordType == kIncome;
    const bool bank = draft.channel == kBank;
    const bool online = draft.channel == QLatin1String("ALIPAY") || draft.channel == QLatin1String("WXPAY");
    FieldCollector fields;

    // An account of the own side: digits only when typed by hand and required.
    const auto account = [manual](const QString &value, const QString &label, bool required) -> OptionalText {
        // The 255 limit applies to the text as typed, with its inner blanks. When digits are
        // demanded, those blanks are then removed: "6222 0001" is sent as "62220001", while
        // "6222-0001" throws. An optional account, or an imported one, keeps its trimmed text and
        // may hold letters.
        OptionalText text = boundedText(value, label, 255, required);
        if (manual && required && text) {
            QString digits;
            for (const QChar unit : *text) {
                if (!unit.isSpace())
                    digits.append(unit);
            }
            for (const QChar unit : digits) {
                if (!isAsciiDigit(unit))
                    throw FormatFailure(QStringLiteral("银行账号须为数字"));
            }
            return digits;
        }
        return text;
    };

    // 1. Record type.
    if (draft.recordType != kIncome && draft.recordType != kOutcome)
        fields.store(QStringLiteral("record_type"), QStringLiteral("请选择收支类型"));

    // 2. Category code, unless a category id is given.
    OptionalText categoryCode;
    // With a category id the code is neither checked nor sent, so leftover text in that field
    // cannot block the submission.
    if (!draft.categoryId) {
        categoryCode = fields.check(QStringLiteral("category"), [&] {
            OptionalText code = boundedText(draft.category, QStringLiteral("项目分类"), 120);
            // An import may leave the category open and sends null. The code is not passed as
            // required to boundedText because the hand-typed form asks to choose a category, not
            // to fill one in.
            if (!code && manual)
                throw FormatFailure(QStringLiteral("请选择项目分类"));
            return code;
        }).value_or(std::nullopt);
    }

    // 3. Channel; an edited flow may keep a channel outside the set.
    if (!isChannel(draft.channel) && !(original && draft.channel == original->channel))
        fields.store(QStringLiteral("channel"), QStringLiteral("请选择支付渠道"));

    // 4. Statuses.
    const bool statusesValid = isStatus(draft.reimbursement) && isStatus(draft.tax) && isStatus(draft.invoice);
    // The result is kept because the completion checks below make sense only for known statuses.
    if (!statusesValid)
        fields.store(QStringLiteral("statuses"), QStringLiteral("请选择处理状态"));

    // 5. Paid time, not in the future.
    const std::optional<QDateTime> paidAt = fields.check(QStringLiteral("paid_at"), [&] {
        // The parser comes from the options, since form and import write times differently. An
        // instant equal to `now` is accepted.
        QDateTime instant = options.parsePaidAt(draft.paidAt);
        if (instant > now)
            throw FormatFailure(QStringLiteral("支付时间不能在未来"));
        return instant;
    });

    // 6. Proof ids: payment, invoice, reimbursement.
    struct Proofs
    {
        QList<DomainId> payment, invoice, reimbursement;
    };
    // The three lists are read as one unit: a bad id in any of them leaves `proofs` empty, which
    // also skips the completion checks instead of reporting a missing proof on top.
    const std::optional<Proofs> proofs = fields.check(QStringLiteral("proofs"), [&] {
        Proofs read;
        read.payment = proofIds(draft.paymentProofIds);
        read.invoice = proofIds(draft.invoiceProofIds);
        read.reimbursement = proofIds(draft.reimbursementProofIds);
        return read;
    });

    // 7, 8. A completed status needs a proof.
    if (options.checkCompletionProofs && proofs && statusesValid) {
        // Decides for one status whether a proof is missing and which message fits. It stores the
        // message itself, because the key belongs to the status and not to the proofs.
        const auto completion = [&](const QString &key, const QString &status, const QList<DomainId> &ids,
                                    FinanceProofKind kind, const QString &storedStatus, bool storedHasProof,
                                    const QString &statusLabel, const QString &proofLabel,
                                    const QString &missingAgain) {
            // Files that are uploaded along with this submission count as proofs although they
            // have no id yet.
            if (status != kCompleted || !ids.isEmpty() || options.pendingProofs.contains(kind))
                return;
            // A stored flow that was already completed without a proof stays editable; otherwise a
            // change to its title would demand a proof it never had.
            if (original && storedStatus == kCompleted && !storedHasProof)
                return;
            // Already completed and its proofs now removed asks to add them again or change the
            // status; newly completed asks for the upload first.
            fields.store(key, original && storedStatus == kCompleted
                                  ? missingAgain
                                  : financeCompletionProofMessage(statusLabel, proofLabel));
        };
        // Tax takes no part in this, as no proof kind belongs to it.
        completion(QStringLiteral("reimbursement_status"), draft.reimbursement, proofs->reimbursement,
                   FinanceProofKind::reimbursement, original ? original->reimbursementStatus : QString(),
                   original && !original->reimbursementAssetIds.isEmpty(), QStringLiteral("报销"),
                   QStringLiteral("报销凭证"), QStringLiteral("请补传报销凭证或修改报销状态"));
        completion(QStringLiteral("invoice_status"), draft.invoice, proofs->invoice, FinanceProofKind::invoice,
                   original ? original->invoiceStatus : QString(), original && !original->invoiceAssetIds.isEmpty(),
                   QStringLiteral("开票"), QStringLiteral("发票凭证"), QStringLiteral("请补传发票凭证或修改开票状态"));
    }

    // 9. Title.
    const OptionalText title = fields.check(QStringLiteral("title"), [&] {
        return boundedText(draft.title, QStringLiteral("标题"), 120, true);
    }).value_or(std::nullopt);

    // 10. Amount in fen.
    const std::optional<FinanceMoney> amount = fields.check(QStringLiteral("amount"), [&] {
        return FinanceMoney::parseYuan(draft.amount);
    });

    // 11-18. Parties.
    const OptionalText payerName = fields.check(QStringLiteral("payer_name"), [&] {
        // The payer name is needed for income, where the payer is the other side. A stored flow
        // without one may be saved without one again.
        const bool required = income && (!original || !original->payerName.isEmpty());
        return boundedText(draft.payerName, QStringLiteral("付款方"), 120, required);
    }).value_or(std::nullopt);
    OptionalText payerBankName;
    OptionalText payeeBankName;
    // Only an imported bank flow reads the two bank names, the same condition under which the body
    // sends them.
    if (bank && !manual) {
        payerBankName = fields.check(QStringLiteral("payer_bank_name"), [&] {
            return boundedText(draft.payerBankName, QStringLiteral("付款开户行"), 120);
        }).value_or(std::nullopt);
        payeeBankName = fields.check(QStringLiteral("payee_bank_name"), [&] {
            return boundedText(draft.payeeBankName, QStringLiteral("收款开户行"), 120);
        }).value_or(std::nullopt);
    }
    // The merchant number is required on the own side of an online flow: the payer's for an
    // outcome, the payee's for income. The other side's stays optional.
    const OptionalText payerId = fields.check(QStringLiteral("payer_id"), [&] {
        return boundedText(draft.payerId, QStringLiteral("付款方商户号"), 255, online && !income);
    }).value_or(std::nullopt);
    const OptionalText payeeId = fields.check(QStringLiteral("payee_id"), [&] {
        return boundedText(draft.payeeId, QStringLiteral("收款方商户号"), 255, online && income);
    }).value_or(std::nullopt);
    const OptionalText payerAccount = fields.check(QStringLiteral("payer_account"), [&] {
        // For a bank outcome an id can stand in for the account, so `payerId` has to be read
        // before this line. The payee account below depends on `payeeId` in the same way.
        return account(draft.payerAccount, QStringLiteral("本方付款账号"), bank && !income && !payerId);
    }).value_or(std::nullopt);
    const OptionalText payeeName = fields.check(QStringLiteral("payee_name"), [&] {
        // Unlike the payer name, this one is required for both record types.
        const bool required = !original || !original->payeeName.isEmpty();
        return boundedText(draft.payeeName, QStringLiteral("收款方"), 120, required);
    }).value_or(std::nullopt);
    const OptionalText payeeAccount = fields.check(QStringLiteral("payee_account"), [&] {
        return account(draft.payeeAccount, QStringLiteral("本方收款账号"), bank && income && !payeeId);
    }).value_or(std::nullopt);

    // 19. Parents: distinct picked ids and typed numbers.
    QList<DomainId> parentIds;
    QStringList typedParents;
    for (const FinanceFlowParent &parent : options.parents) {
        // An id wins over the label: text beside a picked flow is not treated as a typed number.
        if (parent.id) {
            if (!parentIds.contains(*parent.id))
                parentIds.append(*parent.id);
        } else {
            typedParents.append(parent.label);
        }
    }
    const std::optional<QStringList> parentNos = fields.check(QStringLiteral("parent_transaction_no"), [&] {
        return parentNumbers(typedParents, parentIds.size());
    });

    // 20, 21. Channel numbers, unless a bank flow is typed by hand.
    OptionalText channelTransNo;
    OptionalText channelRefundNo;
    // A hand-typed bank flow reads neither number, so text left in these fields raises no message.
    // Its transaction number can still come from the stored flow below.
    if (!(manual && bank)) {
        channelTransNo = fields.check(QStringLiteral("channel_trans_no"), [&] {
            return boundedText(draft.channelTransNo, QStringLiteral("渠道方订单号（渠道方交易号）"), 128);
        }).value_or(std::nullopt);
        channelRefundNo = fields.check(QStringLiteral("channel_refund_no"), [&] {
            OptionalText refund = boundedText(draft.channelRefundNo, QStringLiteral("退款请求号（渠道子号）"), 128);
            // The raw draft text is tested, not `channelTransNo`: an order number that failed its
            // own check is still filled in and should not draw a second message here.
            if (refund && financeTrim(draft.channelTransNo).isEmpty())
                throw FormatFailure(QStringLiteral("填写退款请求号时须同时填写渠道方订单号（渠道方交易号）"));
            return refund;
        }).value_or(std::nullopt);
    }

    // 22. Remark.
    const OptionalText remark = fields.check(QStringLiteral("remark"), [&] {
        return boundedText(draft.remark, QStringLiteral("备注"), 2000);
    }).value_or(std::nullopt);

    // From here on `paidAt`, `proofs`, `title`, `amount` and `parentNos` hold values, because each
    // of them could be empty only after a stored message. The code below dereferences them on that
    // ground, so it must stay after this throw.
    if (!fields.empty())
        throw FieldFailures(fields.take());

    // A bank flow typed by hand keeps the stored number while its own side stays.
    if (manual && bank && original && original->channel == kBank && original->recordType == draft.recordType
        && !original->channelTransNo.isEmpty()) {
        // The stored number belongs to the own account it was recorded with. If that account
        // changes, `channelTransNo` stays empty and null is sent.
        bool ownUnchanged = false;
        if (draft.channelAccountId) {
            ownUnchanged = original->channelAccount && original->channelAccount->id == *draft.channelAccountId;
        } else {
            // The own side is the payee for income and the payer for an outcome, with the merchant
            // number taken before the account. For income with no payee id and the account
            // "62220001", the stored own number must be "62220001" too.
            const OptionalText own = income ? (payeeId ? payeeId : payeeAccount) : (payerId ? payerId : payerAccount);
            ownUnchanged = own.value_or(QString()) == financeTrim(original->ownNumber);
        }
        if (ownUnchanged)
            channelTransNo = original->channelTransNo;
    }

    QList<DomainId> storedParentIds = original ? original->parentIds : QList<DomainId>();
    // Sets are compared, so order does not count as a change: stored 1, 2 against picked 2, 1
    // leaves both parent keys out. Removing every parent does count, and two empty lists are sent.
    const bool sendParents = !parentNos->isEmpty()
        || QSet<DomainId>(parentIds.cbegin(), parentIds.cend())
            != QSet<DomainId>(storedParentIds.cbegin(), storedParentIds.cend());

    // When the text is still what the form shows for the stored time, the stored instant itself is
    // sent, so an untouched field cannot lose detail that the text leaves out.
    const QDateTime sentPaidAt
        = original && draft.paidAt == financeFormTime(original->paidAt) ? original->paidAt : *paidAt;

    Json body = Json::object();
    body["finance_type"] = draft.recordType.toStdString();
    // Exactly one of the two category keys is present.
    if (draft.categoryId)
        body["category_id"] = draft.categoryId->toJson();
    else
        body["category_code"] = optionalJson(categoryCode);
    body["payment_channel"] = draft.channel.toStdString();
    if (draft.channelAccountId)
        body["channel_account_id"] = draft.channelAccountId->toJson();
    body["paid_at"] = AppTime::toApi(sentPaidAt).toStdString();
    body["title"] = title->toStdString();
    body["amount"] = amount->fen();
    // With a channel account picked, the name and account of the own side are left out: the
    // payer's for an outcome here, the payee's for income further down. The other side is sent in
    // either case.
    if (income || !draft.channelAccountId) {
        body["payer_name"] = optionalJson(payerName);
        body["payer_account"] = optionalJson(payerAccount);
    }
    // Online flows send both merchant numbers, a hand-typed bank flow just the one of its own
    // side. An empty field goes out as an empty string, not as null.
    if (online || (bank && !income && manual))
        body["payer_id"] = textOrEmpty(payerId);
    if (!income || !draft.channelAccountId) {
        body["payee_name"] = optionalJson(payeeName);
        body["payee_account"] = optionalJson(payeeAccount);
    }
    if (online || (bank && income && manual))
        body["payee_id"] = textOrEmpty(payeeId);
    if (bank && !manual) {
        body["payer_bank_name"] = textOrEmpty(payerBankName);
        body["payee_bank_name"] = textOrEmpty(payeeBankName);
    }
    body["reimbursement_status"] = statusJson(draft.reimbursement);
    body["tax_status"] = statusJson(draft.tax);
    body["invoice_status"] = statusJson(draft.invoice);
    body["payment_asset_ids"] = idList(proofs->payment);
    body["invoice_asset_ids"] = idList(proofs->invoice);
    body["reimbursement_asset_ids"] = idList(proofs->reimbursement);
    // Both keys are sent together even if one list is empty, so the pair describes the full set of
    // parents.
    if (sendParents) {
        body["parent_ids"] = idList(parentIds);
        Json numbers = Json::array();
        for (const QString &number : *parentNos)
            numbers.push_back(number.toStdString());
        body["parent_transaction_nos"] = std::move(numbers);
    }
    body["channel_trans_no"] = optionalJson(channelTransNo);
    // An empty refund number leaves its key out, whereas an empty transaction number is sent as
    // null.
    if (channelRefundNo)
        body["channel_refund_no"] = channelRefundNo->toStdString();
    body["remark"] = optionalJson(remark);
    return body;
}

QString code(FinanceProofKind kind)
{
    switch (kind) {
    case FinanceProofKind::payment:
        return QStringLiteral("payment_cert");
    case FinanceProofKind::invoice:
        return QStringLiteral("invoice_cert");
    case FinanceProofKind::reimbursement:
        return QStringLiteral("reimbursement_cert");
    }
    // Reached only by a value outside the enum, which gives an empty string; a new kind needs its
    // own case here and in the two functions below.
    return {};
}

QString label(FinanceProofKind kind)
{
    switch (kind) {
    case FinanceProofKind::payment:
        return QStringLiteral("支付凭证");
    case FinanceProofKind::invoice:
        return QStringLiteral("发票凭证");
    case FinanceProofKind::reimbursement:
        return QStringLiteral("报销凭证");
    }
    return {};
}

QString draftKey(FinanceProofKind kind)
{
    switch (kind) {
    case FinanceProofKind::payment:
        return QStringLiteral("payments");
    case FinanceProofKind::invoice:
        return QStringLiteral("invoices");
    case FinanceProofKind::reimbursement:
        return QStringLiteral("reimbursements");
    }
    return {};
}

} // namespace quorvine::finance
