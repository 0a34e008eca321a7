/*
 * Keeps the state of the flow sheet and applies its rules when one value affects others. Data
 * enters as a FinanceDraftForm of keys and texts through apply(), which the constructor also
 * calls; it leaves through form() for a draft or draft() for submission. Picking an account takes
 * two steps: choose() clears the own party and marks a prefill, then fill() writes the account's
 * data, or endPrefill() stops the wait. The generation counter lets the caller drop a read that a
 * later selection has overtaken. Several methods return error keys for the caller to clear.
 */
#include "finance/ui/flows/flow_form_state.h"

#include "finance/models/finance_time.h"

namespace quorvine::finance {

using foundation::DomainId;

namespace {

const QString incomeType = QStringLiteral("INCOME");
const QString bankChannel = QStringLiteral("BANK");

bool onlineChannel(const QString &channel)
{
    return channel == QLatin1String("ALIPAY") || channel == QLatin1String("WXPAY");
}

QString ownPartyOf(const QString &recordType)
{
    return recordType == incomeType ? QStringLiteral("payee") : QStringLiteral("payer");
}

//! Lays `values` out in the sheet's order; the optional keys only when set.
FinanceDraftForm ordered(const QHash<QString, QString> &values)
{
    FinanceDraftForm form;
    for (const QString &key : FlowFormState::textKeys())
        form.append({key, values.value(key)});
    // Required keys are written even when empty, so apply() can tell a value that was emptied from
    // a key the form lacks; only the latter falls back to the initial value.
    const auto always = [&](const QString &key) { form.append({key, values.value(key)}); };
    const auto whenSet = [&](const QString &key) {
        if (!values.value(key).isEmpty())
            form.append({key, values.value(key)});
    };
    always(QStringLiteral("record_type"));
    always(QStringLiteral("category_id"));
    whenSet(QStringLiteral("category"));
    always(QStringLiteral("channel"));
    whenSet(QStringLiteral("account_label"));
    whenSet(QStringLiteral("channel_account_id"));
    always(QStringLiteral("reimbursement"));
    always(QStringLiteral("tax"));
    always(QStringLiteral("invoice"));
    return form;
}

} // namespace

const QStringList &FlowFormState::textKeys()
{
    // Both ordered() and apply() walk this list, so a text whose key is missing here would neither
    // reach the form nor be restored from it.
    static const QStringList keys = {
        QStringLiteral("title"),           QStringLiteral("amount"),          QStringLiteral("paid_at"),
        QStringLiteral("payer_name"),      QStringLiteral("payer_account"),   QStringLiteral("payer_id"),
        QStringLiteral("payee_name"),      QStringLiteral("payee_account"),   QStringLiteral("payee_id"),
        QStringLiteral("payer_bank_name"), QStringLiteral("payee_bank_name"), QStringLiteral("channel_trans_no"),
        QStringLiteral("channel_refund_no"), QStringLiteral("remark"),
    };
    return keys;
}

const QStringList &FlowFormState::channelErrorKeys()
{
    static const QStringList keys = {
        QStringLiteral("channel"),         QStringLiteral("payer_account"),  QStringLiteral("payer_id"),
        QStringLiteral("payee_account"),   QStringLiteral("payee_id"),       QStringLiteral("payer_bank_name"),
        QStringLiteral("payee_bank_name"),
    };
    return keys;
}

FinanceDraftForm FlowFormState::initialForm(const QString &recordType, const std::optional<FinanceFlow> &original)
{
    QHash<QString, QString> values;
    values.insert(QStringLiteral("record_type"), recordType);
    const QString pending = QStringLiteral("PENDING");
    values.insert(QStringLiteral("reimbursement"), pending);
    values.insert(QStringLiteral("tax"), pending);
    values.insert(QStringLiteral("invoice"), pending);
    if (original) {
        const FinanceFlow &flow = *original;
        values.insert(QStringLiteral("title"), flow.title);
        values.insert(QStringLiteral("amount"), flow.amount.yuan());
        values.insert(QStringLiteral("paid_at"), financeFormTime(flow.paidAt));
        values.insert(QStringLiteral("category_id"), flow.categoryId ? flow.categoryId->value() : QString());
        // Without an id the category is carried as text, the code before the name, which
        // restoreCategory() can later match by code.
        if (!flow.categoryId)
            values.insert(QStringLiteral("category"), flow.categoryCode.isEmpty() ? flow.categoryName : flow.categoryCode);
        values.insert(QStringLiteral("channel"),
                      flow.channelAccount && !flow.channelAccount->channelType.isEmpty()
                          ? flow.channelAccount->channelType
                          : flow.channel);
        values.insert(QStringLiteral("payer_name"), flow.payerName);
        values.insert(QStringLiteral("payer_account"), flow.payerAccount);
        values.insert(QStringLiteral("payer_id"), flow.payerId);
        values.insert(QStringLiteral("payee_name"), flow.payeeName);
        values.insert(QStringLiteral("payee_account"), flow.payeeAccount);
        values.insert(QStringLiteral("payee_id"), flow.payeeId);
        // This comes after the flow's own party fields because insert() replaces them: with
        // `recordType` INCOME and an account, payee_name, payee_account and payee_id hold the
        // account's values, while the payer fields stay the flow's.
        if (flow.channelAccount) {
            const FinanceChannelAccount &account = *flow.channelAccount;
            const QString own = ownPartyOf(recordType);
            values.insert(QStringLiteral("channel_account_id"), account.id.value());
            values.insert(QStringLiteral("account_label"), account.label());
            values.insert(own + QStringLiteral("_name"), account.accountName);
            values.insert(own + QStringLiteral("_account"), account.displayNumber());
            values.insert(own + QStringLiteral("_id"), account.accountNo);
        }
        values.insert(QStringLiteral("reimbursement"), flow.reimbursementStatus);
        values.insert(QStringLiteral("tax"), flow.taxStatus);
        values.insert(QStringLiteral("invoice"), flow.invoiceStatus);
        values.insert(QStringLiteral("channel_trans_no"), flow.channelTransNo);
        values.insert(QStringLiteral("channel_refund_no"), flow.channelRefundNo);
        values.insert(QStringLiteral("remark"), flow.remark);
    }
    return ordered(values);
}

FlowFormState::FlowFormState(FinanceDraftForm initial, std::optional<FinanceFlow> original)
    : _initial(std::move(initial))
    , _original(std::move(original))
{
    // With no tree yet, the category stays as the form gives it; a later restoreCategory() or
    // apply() with a loaded tree checks it.
    apply(_initial, FinanceCategoryTree());
}

QString FlowFormState::initialValue(const QString &key) const
{
    return draftValue(_initial, key).value_or(QString());
}

bool FlowFormState::originalCategory(const QString &id) const
{
    return !id.isEmpty() && _original && _original->categoryId && _original->categoryId->value() == id;
}

QString FlowFormState::ownParty() const
{
    return ownPartyOf(_recordType);
}

QString FlowFormState::counterparty() const
{
    return _recordType == incomeType ? QStringLiteral("payer") : QStringLiteral("payee");
}

bool FlowFormState::ownCell(const QString &key) const
{
    return key.startsWith(ownParty() + QLatin1Char('_'));
}

FinanceDraftForm FlowFormState::form() const
{
    QHash<QString, QString> values = _texts;
    values.insert(QStringLiteral("record_type"), _recordType);
    values.insert(QStringLiteral("category_id"), _categoryId);
    values.insert(QStringLiteral("category"), _categoryText);
    values.insert(QStringLiteral("channel"), _channel);
    values.insert(QStringLiteral("account_label"), _accountLabel);
    values.insert(QStringLiteral("channel_account_id"), _accountId ? _accountId->value() : QString());
    values.insert(QStringLiteral("reimbursement"), _reimbursement);
    values.insert(QStringLiteral("tax"), _tax);
    values.insert(QStringLiteral("invoice"), _invoice);
    return ordered(values);
}

QStringList FlowFormState::apply(const FinanceDraftForm &form, const FinanceCategoryTree &tree)
{
    const auto valueOf = [&](const QString &key) { return draftValue(form, key).value_or(initialValue(key)); };
    for (const QString &key : textKeys())
        _texts.insert(key, valueOf(key));
    _recordType = valueOf(QStringLiteral("record_type"));

    // The category text has no fallback to the initial form, since form() leaves it out when
    // empty. A form with a category text but no id doesn't take the initial id either, as that id
    // would keep the text from being matched by code.
    _categoryText = draftValue(form, QStringLiteral("category")).value_or(QString());
    if (const std::optional<QString> id = draftValue(form, QStringLiteral("category_id")))
        _categoryId = *id;
    else
        _categoryId = _categoryText.isEmpty() ? initialValue(QStringLiteral("category_id")) : QString();
    // An empty tree contains no ids, so checking against it would drop every id except the edited
    // flow's own.
    if (!tree.categories().isEmpty())
        restoreCategory(tree);

    QStringList cleared;
    _channel = valueOf(QStringLiteral("channel"));
    if (_channel == bankChannel)
        cleared += emptyChannelNumbers();

    // Drafts from before the merchant numbers had fields of their own kept
    // the own party's merchant number in its account.
    if (onlineChannel(_channel) && !draftValue(form, QStringLiteral("payer_id"))
        && !draftValue(form, QStringLiteral("payee_id"))) {
        // Forms written by form() hold both id keys, even when empty, so they don't get here. For
        // an older ALIPAY draft of an OUTCOME, payer_account "A1" moves to payer_id and
        // payer_account becomes empty. ownParty() relies on `_recordType` being set above.
        const QString own = ownParty();
        if (const std::optional<QString> account = draftValue(form, own + QStringLiteral("_account"))) {
            _texts.insert(own + QStringLiteral("_id"), *account);
            _texts.insert(own + QStringLiteral("_account"), QString());
        }
    }

    // Label and account id are left out of a form when empty, so their absence means no account;
    // the initial account must not come back here.
    _accountLabel = draftValue(form, QStringLiteral("account_label")).value_or(QString());
    const QString accountId = draftValue(form, QStringLiteral("channel_account_id")).value_or(QString());
    _accountId = accountId.isEmpty() ? std::nullopt : std::optional<DomainId>(DomainId(accountId));
    // A prefill still running belongs to the state just replaced; the new number makes its result
    // stale.
    ++_selectionGeneration;
    _prefilling = false;

    _reimbursement = valueOf(QStringLiteral("reimbursement"));
    _tax = valueOf(QStringLiteral("tax"));
    _invoice = valueOf(QStringLiteral("invoice"));
    return cleared;
}

void FlowFormState::restoreCategory(const FinanceCategoryTree &tree)
{
    // A text without a match is kept, so it can still be shown and matched against a later tree.
    // On a match the id takes over and the text is cleared.
    if (_categoryId.isEmpty()) {
        const auto found = tree.byCode().constFind(_categoryText);
        if (!_categoryText.isEmpty() && found != tree.byCode().constEnd()) {
            _categoryId = found->id.value();
            _categoryText.clear();
        }
        return;
    }
    if (originalCategory(_categoryId))
        return;
    if (!tree.byId().contains(DomainId(_categoryId))) {
        _categoryId.clear();
        _categoryText.clear();
    }
}

void FlowFormState::selectCategory(const DomainId &id)
{
    _categoryId = id.value();
    _categoryText.clear();
}

bool FlowFormState::recordTypeChangeClears() const
{
    // During a first prefill `_accountId` is still empty, as choose() doesn't set it, so the
    // running flag is checked too. A merchant number in the own party's id counts as well, even
    // with no account chosen.
    return _accountId || _prefilling || !text(ownParty() + QStringLiteral("_id")).isEmpty();
}

std::optional<QStringList> FlowFormState::changeRecordType(const QString &recordType)
{
    if (recordType == _recordType)
        return std::nullopt;
    QStringList cleared;
    // Clearing must come before the new type is stored, because clearAccountSelection() asks
    // ownParty(). From OUTCOME to INCOME it has to empty the payer fields; with the type already
    // changed it would empty the payee's and leave the company's data on the counterparty.
    if (recordTypeChangeClears()) {
        clearAccountSelection(true);
        cleared = setChannel(QString());
    }
    _recordType = recordType;
    return cleared;
}

QStringList FlowFormState::setChannel(const QString &channel)
{
    // A real change of channel empties the ids of both parties; setting the same channel again
    // keeps them. The comparison needs the old `_channel`, so the assignment has to follow it.
    if (channel != _channel) {
        _texts.insert(QStringLiteral("payer_id"), QString());
        _texts.insert(QStringLiteral("payee_id"), QString());
    }
    _channel = channel;
    // BANK keeps the bank names, empties the channel numbers and returns nine keys; any other
    // channel, the empty one included, empties the bank names and returns the seven channel keys.
    QStringList cleared = channelErrorKeys();
    if (channel == bankChannel) {
        cleared += emptyChannelNumbers();
    } else {
        _texts.insert(QStringLiteral("payer_bank_name"), QString());
        _texts.insert(QStringLiteral("payee_bank_name"), QString());
    }
    return cleared;
}

void FlowFormState::clearAccountSelection(bool clearParty)
{
    ++_selectionGeneration;
    _prefilling = false;
    const QString own = ownParty();
    if (clearParty) {
        _texts.insert(own + QStringLiteral("_name"), QString());
        _texts.insert(own + QStringLiteral("_account"), QString());
        _texts.insert(own + QStringLiteral("_bank_name"), QString());
    }
    _texts.insert(own + QStringLiteral("_id"), QString());
    _accountLabel.clear();
    _accountId.reset();
}

QStringList FlowFormState::choose(const FinanceChannelAccount &account)
{
    clearAccountSelection(true);
    const QStringList cleared = setChannel(account.channelType);
    // Set last, because clearAccountSelection() resets the flag. The account id and label stay
    // empty until fill().
    _prefilling = true;
    return cleared;
}

QStringList FlowFormState::chooseChannel(const QString &channel)
{
    clearAccountSelection(true);
    return setChannel(channel);
}

QStringList FlowFormState::fill(const FinanceChannelAccount &account)
{
    // The generation is not compared here, so a caller has to check selectionGeneration() before
    // passing on a read.
    _prefilling = false;
    QStringList cleared;
    // The channel comes before the texts, since a change of channel empties the ids and, except
    // for BANK, the bank names that are written below.
    if (_channel != account.channelType)
        cleared = setChannel(account.channelType);
    _accountId = account.id;
    _accountLabel = account.label();
    const QString own = ownParty();
    _texts.insert(own + QStringLiteral("_name"), account.accountName);
    _texts.insert(own + QStringLiteral("_account"), account.displayNumber());
    _texts.insert(own + QStringLiteral("_id"), account.accountNo);
    _texts.insert(own + QStringLiteral("_bank_name"), account.bankName);
    return cleared;
}

void FlowFormState::restartPrefill()
{
    // The chosen account and its texts stay as they are; only the result of an earlier read
    // becomes stale.
    ++_selectionGeneration;
    _prefilling = true;
}

QStringList FlowFormState::emptyChannelNumbers()
{
    _texts.insert(QStringLiteral("channel_trans_no"), QString());
    _texts.insert(QStringLiteral("channel_refund_no"), QString());
    return {QStringLiteral("channel_trans_no"), QStringLiteral("channel_refund_no")};
}

bool FlowFormState::refundNumberShown() const
{
    // A refund number already held stays visible for other channels and types, so it isn't
    // submitted unseen.
    return (_channel == QLatin1String("ALIPAY") && _recordType == QLatin1String("OUTCOME"))
        || !text(QStringLiteral("channel_refund_no")).isEmpty();
}

QString FlowFormState::categoryLabel(const FinanceCategoryTree &tree) const
{
    // An id that is neither in the tree nor the edited flow's own falls through to the category
    // text, which may be empty.
    if (!_categoryId.isEmpty()) {
        const auto found = tree.byId().constFind(DomainId(_categoryId));
        if (found != tree.byId().constEnd())
            return found->code;
        if (originalCategory(_categoryId))
            return _original->categoryCode.isEmpty() ? _original->categoryName : _original->categoryCode;
    }
    return _categoryText;
}

QList<FinanceFlowAccountEntry> FlowFormState::savedAccountEntries() const
{
    QList<FinanceFlowAccountEntry> entries;
    for (const QString &party : {QStringLiteral("payer"), QStringLiteral("payee")}) {
        // With an account label set, an OUTCOME gives only the payee's pair; without one it gives
        // both. Pairs of empty texts are not filtered out.
        if (party == ownParty() && !_accountLabel.isEmpty())
            continue;
        entries.append({text(party + QStringLiteral("_account")).trimmed(), text(party + QStringLiteral("_name")).trimmed()});
    }
    return entries;
}

FinanceFlowDraft FlowFormState::draft(const FinanceCategoryTree &tree, QString invoiceProofIds,
                                      QString paymentProofIds, QString reimbursementProofIds) const
{
    FinanceFlowDraft draft;
    draft.recordType = _recordType;
    draft.category = categoryLabel(tree);
    draft.channel = _channel;
    draft.title = text(QStringLiteral("title"));
    draft.amount = text(QStringLiteral("amount"));
    draft.paidAt = text(QStringLiteral("paid_at"));
    draft.payerName = text(QStringLiteral("payer_name"));
    draft.payerAccount = text(QStringLiteral("payer_account"));
    draft.payerId = text(QStringLiteral("payer_id"));
    draft.payeeName = text(QStringLiteral("payee_name"));
    draft.payeeAccount = text(QStringLiteral("payee_account"));
    draft.payeeId = text(QStringLiteral("payee_id"));
    draft.reimbursement = _reimbursement;
    draft.tax = _tax;
    draft.invoice = _invoice;
    draft.invoiceProofIds = std::move(invoiceProofIds);
    draft.paymentProofIds = std::move(paymentProofIds);
    draft.reimbursementProofIds = std::move(reimbursementProofIds);
    draft.channelTransNo = text(QStringLiteral("channel_trans_no"));
    draft.channelRefundNo = text(QStringLiteral("channel_refund_no"));
    draft.remark = text(QStringLiteral("remark"));
    // Without an id the submission names the category only by the label set above.
    if (!_categoryId.isEmpty())
        draft.categoryId = DomainId(_categoryId);
    draft.channelAccountId = _accountId;
    return draft;
}

} // namespace quorvine::finance
