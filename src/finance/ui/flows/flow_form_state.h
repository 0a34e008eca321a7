#pragma once

#include "finance/data/finance_category_tree.h"
#include "finance/data/finance_channel_account.h"
#include "finance/data/finance_flow.h"
#include "finance/data/finance_flow_draft.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_flow_draft_text.h"
#include "finance/models/flows/finance_view_model.h"
#include "foundation/domain_id.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::finance {

//! What the flow sheet holds besides its proofs and parents: the fourteen
//! texts, the record type, the category, the channel with the chosen channel
//! account, and the three statuses. It knows the sheet's rules for moving
//! between these (a record type or channel change, a chosen account, a
//! restored draft) and turns into the draft form and the submission.
//!
//! The own party is the company: the payee of an income, the payer of an
//! expense. The counterparty is the other one.
class FlowFormState
{
public:
    //! The keys of the text controls, in the sheet's order.
    static const QStringList &textKeys();
    //! The error keys a channel change takes away.
    static const QStringList &channelErrorKeys();

    //! The form of a new flow of `recordType`, or of `original` when editing.
    static FinanceDraftForm initialForm(const QString &recordType, const std::optional<FinanceFlow> &original);

    //! Starts from `initial` (see `apply`).
    FlowFormState(FinanceDraftForm initial, std::optional<FinanceFlow> original);

    const FinanceDraftForm &initial() const { return _initial; }
    const std::optional<FinanceFlow> &original() const { return _original; }

    QString text(const QString &key) const { return _texts.value(key); }
    void setText(const QString &key, QString value) { _texts.insert(key, std::move(value)); }

    const QString &recordType() const { return _recordType; }
    const QString &categoryId() const { return _categoryId; }
    const QString &categoryText() const { return _categoryText; }
    const QString &channel() const { return _channel; }
    const QString &accountLabel() const { return _accountLabel; }
    const std::optional<foundation::DomainId> &accountId() const { return _accountId; }
    const QString &invoice() const { return _invoice; }
    const QString &reimbursement() const { return _reimbursement; }
    const QString &tax() const { return _tax; }
    void setInvoice(QString value) { _invoice = std::move(value); }
    void setReimbursement(QString value) { _reimbursement = std::move(value); }
    void setTax(QString value) { _tax = std::move(value); }

    //! Rises whenever the account selection is cleared or a form applied; a
    //! prefill commits only while it is unchanged.
    quint64 selectionGeneration() const { return _selectionGeneration; }
    bool prefilling() const { return _prefilling; }

    //! "payee" for an income, else "payer".
    QString ownParty() const;
    QString counterparty() const;
    //! Whether the cell `key` ("payer_name", …) belongs to the own party.
    bool ownCell(const QString &key) const;

    //! The map of the sheet, which is also the draft's form.
    FinanceDraftForm form() const;

    //! Takes `form` over; a key it lacks takes the initial value. Returns the
    //! error keys to clear (the channel numbers after "BANK"). Restores the
    //! category against `tree` when it holds categories.
    QStringList apply(const FinanceDraftForm &form, const FinanceCategoryTree &tree);

    //! Matches a category known by its code to the tree's, and drops an id
    //! the tree lacks unless it is the edited flow's own.
    void restoreCategory(const FinanceCategoryTree &tree);
    void selectCategory(const foundation::DomainId &id);

    //! Whether a change to `recordType` clears the account selection and
    //! the channel first.
    bool recordTypeChangeClears() const;
    //! Changes the record type by the sheet's rule; returns the error keys
    //! to clear, none when nothing changed.
    std::optional<QStringList> changeRecordType(const QString &recordType);

    //! Sets the channel; returns the error keys to clear.
    QStringList setChannel(const QString &channel);
    //! Drops the selection (and a running prefill); with `clearParty` also
    //! the own party's name, account and bank name.
    void clearAccountSelection(bool clearParty);
    //! Starts reading the chosen `account`: clears the own party, takes its
    //! channel. Returns the error keys to clear.
    QStringList choose(const FinanceChannelAccount &account);
    //! Takes a channel without account. Returns the error keys to clear.
    QStringList chooseChannel(const QString &channel);
    //! The prefill of the chosen account arrived: fills the own party.
    //! Returns the error keys to clear.
    QStringList fill(const FinanceChannelAccount &account);
    //! Marks a new read of the selected account (after the accounts reloaded).
    void restartPrefill();
    //! The read of the chosen account ended without filling.
    void endPrefill() { _prefilling = false; }

    //! Empties "channel_trans_no" and "channel_refund_no"; returns their keys.
    QStringList emptyChannelNumbers();
    //! "退款批次号" shows for an Alipay expense, or while it holds text.
    bool refundNumberShown() const;

    //! The label saved with the flow: the tree's code of the category, else
    //! the edited flow's own, else the category text.
    QString categoryLabel(const FinanceCategoryTree &tree) const;
    //! The pairs offered for saving after a save: the payer's, then the
    //! payee's, leaving out the own party while an account is chosen.
    QList<FinanceFlowAccountEntry> savedAccountEntries() const;
    //! The submission, with the proofs' ids as given.
    FinanceFlowDraft draft(const FinanceCategoryTree &tree, QString invoiceProofIds, QString paymentProofIds,
                           QString reimbursementProofIds) const;

private:
    QString initialValue(const QString &key) const;
    bool originalCategory(const QString &id) const;

    FinanceDraftForm _initial;
    std::optional<FinanceFlow> _original;
    QHash<QString, QString> _texts;
    QString _recordType;
    QString _categoryId;
    QString _categoryText;
    QString _channel;
    QString _accountLabel;
    std::optional<foundation::DomainId> _accountId;
    QString _invoice;
    QString _reimbursement;
    QString _tax;
    quint64 _selectionGeneration = 0;
    bool _prefilling = false;
};

} // namespace quorvine::finance
