/*
 * Checks FlowFormState from the starting form, through edits and channel, account and category
 * choices, to the draft that is submitted. The fixtures agree with each other: the stored expense,
 * the account and the category tree share account 5, category RENT and the account's names, so an
 * expected value can be traced from one to another. Each test builds its own state, drives it
 * through its setters and reads texts back by string key, so the tests share nothing and can run
 * in any order. Table-driven tests take their rows from the slot of the same name ending in _data.
 */
#include "finance/data/finance_category.h"
#include "finance/ui/flows/flow_form_state.h"

#include "foundation/failure.h"

#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

using Texts = QHash<QString, QString>;

// Repeats the account embedded in storedExpense(), which lets a test compare the form's account
// label with label() here. Change both together.
FinanceChannelAccount alipayAccount()
{
    // Designated initializers must follow the member order of FinanceChannelAccount, or this does
    // not compile.
    return FinanceChannelAccount{.id = DomainId(QStringLiteral("5")),
                                 .channelType = QStringLiteral("ALIPAY"),
                                 .shortName = QStringLiteral("收款主账号"),
                                 .accountName = QStringLiteral("某某公司"),
                                 .accountNo = QStringLiteral("2088001"),
                                 .loginAccount = QStringLiteral("pay@example.com"),
                                 .bankName = QStringLiteral("支付宝"),
                                 .enabled = true};
}

//! Flow 41: an expense paid from the Alipay account 5, category RENT known
//! only by its code unless `categoryId` is given.
FinanceFlow storedExpense(const char *categoryId = nullptr)
{
    // The flow's own payment_channel and payer fields disagree with channel_account on purpose:
    // BANK against ALIPAY, 旧名 against 某某公司. This shows which source the form takes its values
    // from.
    Json flow = Json::parse(R"({
        "id": "41", "tenant_id": "3", "finance_type": "OUTCOME", "category_code": "RENT", "category_name": "房租",
        "payment_channel": "BANK", "title": "房租", "amount": 1250, "payer_name": "旧名", "payer_account": "旧号",
        "payee_name": "房东", "payee_account": "6222", "reimbursement_status": "", "tax_status": "NO_NEED",
        "invoice_status": "COMPLETED", "channel_trans_no": "T1", "remark": "三月", "parent_ids": [],
        "parent_transaction_nos": [], "children": [], "payment_asset_ids": [], "invoice_asset_ids": [],
        "reimbursement_asset_ids": [],
        "paid_at": "2026-03-01T02:00:00Z", "updated_at": "2026-03-10T01:02:03Z", "created_at": "2026-03-01T02:00:01Z",
        "channel_account": {"id": "5", "channel_type": "ALIPAY", "short_name": "收款主账号", "account_name": "某某公司",
                            "account_no": "2088001", "login_account": "pay@example.com", "status": "ENABLED",
                            "updated_at": "2026-03-01T00:00:00Z"}
    })");
    // Without an argument the key is absent altogether, not null or empty.
    if (categoryId)
        flow["category_id"] = categoryId;
    // A parse failure here means a broken fixture, so the whole run aborts with the message.
    // qFatal does not return, which is why no value follows the catch.
    try {
        return FinanceFlow::fromJson(flow);
    } catch (const Failure &failure) {
        qFatal("%s", qPrintable(failure.message()));
    }
}

// Holds ids 2 and 3 only. The category rows rely on ids 8 and 9 and the code OLD being unknown
// here.
FinanceCategoryTree rentTree()
{
    return FinanceCategoryTree({FinanceCategory{.id = DomainId(QStringLiteral("2")), .code = QStringLiteral("RENT"),
                                                .name = QStringLiteral("房租")},
                                FinanceCategory{.id = DomainId(QStringLiteral("3")), .code = QStringLiteral("SALARY"),
                                                .name = QStringLiteral("工资")}});
}

FlowFormState newIncome()
{
    return FlowFormState(FlowFormState::initialForm(QStringLiteral("INCOME"), std::nullopt), std::nullopt);
}

// Keeps the form's own iteration order. The callers compare with ordered lists, so sorting here
// would hide a misplaced key.
QStringList keysOf(const FinanceDraftForm &form)
{
    QStringList keys;
    for (const auto &[key, value] : form)
        keys.append(key);
    return keys;
}

} // namespace

class FlowFormStateTest : public QObject
{
    Q_OBJECT

private slots:
    void aNewFlowStartsEmptyWithPendingStatuses()
    {
        const FinanceDraftForm form = FlowFormState::initialForm(QStringLiteral("OUTCOME"), std::nullopt);
        // category, channel_account_id and account_label are missing from this list because a new
        // flow has neither a category code nor an account.
        const QStringList tail = {"record_type", "category_id", "channel", "reimbursement", "tax", "invoice"};
        QCOMPARE(keysOf(form), FlowFormState::textKeys() + tail);
        QCOMPARE(draftValue(form, QStringLiteral("record_type")), std::optional<QString>(QStringLiteral("OUTCOME")));
        QCOMPARE(draftValue(form, QStringLiteral("invoice")), std::optional<QString>(QStringLiteral("PENDING")));
        // An engaged optional holding an empty string: the key must be present, and a missing one
        // would fail here.
        QCOMPARE(draftValue(form, QStringLiteral("title")), std::optional<QString>(QString()));
    }

    void anExistingFlowFillsItsOwnPartyFromItsAccount()
    {
        const FinanceFlow flow = storedExpense();
        const FinanceDraftForm form = FlowFormState::initialForm(QStringLiteral("OUTCOME"), flow);
        // The ∅ stands in for a missing key, so the comparisons with QString() below pass only for
        // a key that is present and empty.
        const auto value = [&](const char *key) { return draftValue(form, QString::fromLatin1(key)).value_or("∅"); };
        // 1250 is an amount in hundredths, written with two decimals.
        QCOMPARE(value("amount"), QStringLiteral("12.50"));
        // 02:00:00Z is shown eight hours ahead, as 10:00:00 without a zone.
        QCOMPARE(value("paid_at"), QStringLiteral("2026-03-01 10:00:00"));
        // No id: the code stands for the category.
        QCOMPARE(value("category_id"), QString());
        QCOMPARE(value("category"), QStringLiteral("RENT"));
        QCOMPARE(value("channel"), QStringLiteral("ALIPAY"));
        QCOMPARE(value("channel_account_id"), QStringLiteral("5"));
        QCOMPARE(value("account_label"), alipayAccount().label());
        // For an expense the own party is the payer, so the account's name replaces the stored 旧名.
        // The payee below stays as the flow has it.
        QCOMPARE(value("payer_name"), QStringLiteral("某某公司"));
        // The login name fills payer_account, while the account number 2088001 goes to payer_id.
        QCOMPARE(value("payer_account"), QStringLiteral("pay@example.com"));
        QCOMPARE(value("payer_id"), QStringLiteral("2088001"));
        QCOMPARE(value("payee_name"), QStringLiteral("房东"));
        QCOMPARE(value("payer_bank_name"), QString());
        // The stored empty status is kept and does not turn into PENDING.
        QCOMPARE(value("reimbursement"), QString());
        QCOMPARE(value("tax"), QStringLiteral("NO_NEED"));
        QCOMPARE(value("channel_trans_no"), QStringLiteral("T1"));
        // With an id the code is not written.
        QVERIFY(!draftValue(FlowFormState::initialForm(QStringLiteral("OUTCOME"), storedExpense("2")),
                            QStringLiteral("category")));
    }

    void applyingAFormFillsGapsFromTheStart_data()
    {
        QTest::addColumn<FinanceDraftForm>("form");
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<QString>("channel");
        // The keys that apply() reports as emptied, in order.
        QTest::addColumn<QStringList>("cleared");

        // The test types an amount of 9 first. The form has no amount, so the value returns to the
        // empty start instead of keeping the 9.
        QTest::newRow("missing keys") << FinanceDraftForm{{"title", "咨询费"}}
                                      << Texts{{"title", "咨询费"}, {"amount", ""}} << QString() << QStringList{};
        QTest::newRow("bank empties the channel numbers")
            << FinanceDraftForm{{"channel", "BANK"}, {"channel_trans_no", "T1"}, {"channel_refund_no", "R1"}}
            << Texts{{"channel_trans_no", ""}, {"channel_refund_no", ""}} << QStringLiteral("BANK")
            << QStringList{"channel_trans_no", "channel_refund_no"};
        // For an income the payee is the own party. Its 2088 moves to payee_id and leaves
        // payee_account empty, while the payer's 6222 stays. The value was moved, not lost, so
        // nothing is reported as cleared.
        QTest::newRow("old online draft: the account was the merchant number")
            << FinanceDraftForm{{"channel", "ALIPAY"}, {"payee_account", "2088"}, {"payer_account", "6222"}}
            << Texts{{"payee_id", "2088"}, {"payee_account", ""}, {"payer_account", "6222"}}
            << QStringLiteral("ALIPAY") << QStringList{};
        // One id key is enough to keep the account where it is, even an empty one for the other
        // party: payer_id is "" and payee_account still holds a.
        QTest::newRow("online draft with ids stays")
            << FinanceDraftForm{{"channel", "WXPAY"}, {"payee_account", "a"}, {"payer_id", ""}}
            << Texts{{"payee_id", ""}, {"payee_account", "a"}} << QStringLiteral("WXPAY") << QStringList{};
    }

    void applyingAFormFillsGapsFromTheStart()
    {
        QFETCH(FinanceDraftForm, form);
        QFETCH(Texts, texts);
        FlowFormState state = newIncome();
        state.setText(QStringLiteral("amount"), QStringLiteral("9"));
        const quint64 generation = state.selectionGeneration();
        // The comparison also performs the apply; the checks below read the state it leaves.
        QTEST(state.apply(form, FinanceCategoryTree()), "cleared");
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            QCOMPARE(state.text(it.key()), it.value());
        QTEST(state.channel(), "channel");
        // No row's form carries a record type or an invoice status, so both must come from the
        // start.
        QCOMPARE(state.recordType(), QStringLiteral("INCOME"));
        QCOMPARE(state.invoice(), QStringLiteral("PENDING"));
        // A prefill of before is dropped.
        QVERIFY(state.selectionGeneration() > generation);
        QVERIFY(!state.prefilling());
    }

    void categoriesAreRestoredAgainstTheTree_data()
    {
        QTest::addColumn<FinanceDraftForm>("form");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");

        // The matched code moves into the id and the text empties. The label is the code SALARY,
        // not the name 工资.
        QTest::newRow("a code finds its id") << FinanceDraftForm{{"category", "SALARY"}} << QStringLiteral("3")
                                             << QString() << QStringLiteral("SALARY");
        QTest::newRow("an unknown code stays text") << FinanceDraftForm{{"category", "OLD"}} << QString()
                                                    << QStringLiteral("OLD") << QStringLiteral("OLD");
        // Id 9 is not in the tree but is the flow's own, so it survives and its label comes from
        // the flow's category_code.
        QTest::newRow("the flow's deleted category stays") << FinanceDraftForm{{"category_id", "9"}}
                                                           << QStringLiteral("9") << QString() << QStringLiteral("RENT");
        // Id 8 is neither in the tree nor the flow's, so id, text and label all end empty.
        QTest::newRow("another unknown id goes") << FinanceDraftForm{{"category_id", "8"}} << QString() << QString()
                                                 << QString();
        QTest::newRow("a known id stays") << FinanceDraftForm{{"category_id", "2"}} << QStringLiteral("2")
                                          << QString() << QStringLiteral("RENT");
    }

    void categoriesAreRestoredAgainstTheTree()
    {
        QFETCH(FinanceDraftForm, form);
        const FinanceFlow flow = storedExpense("9");
        // The start already holds category id 9. The rows giving a code show that this id does not
        // fill the gap: OLD ends with no id at all.
        FlowFormState state(FlowFormState::initialForm(QStringLiteral("OUTCOME"), flow), flow);
        // Stands for a form applied before the categories are loaded. The empty tree must not cost
        // the form its id, or id 2 could not be restored in the next step.
        state.apply(form, FinanceCategoryTree());
        state.restoreCategory(rentTree());
        QTEST(state.categoryId(), "id");
        QTEST(state.categoryText(), "text");
        QTEST(state.categoryLabel(rentTree()), "label");
        // Applying over a tree restores at once.
        FlowFormState direct(FlowFormState::initialForm(QStringLiteral("OUTCOME"), flow), flow);
        direct.apply(form, rentTree());
        QTEST(direct.categoryId(), "id");
    }

    void aRecordTypeChangeClearsTheAccountOnlyWhenThereIsOne_data()
    {
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<QString>("channel");

        // Without an account, the typed texts of both parties and the channel survive the change.
        QTest::newRow("typed by hand") << false
                                       << Texts{{"payee_name", "本司"}, {"payee_account", "a"}, {"payer_id", "p"}}
                                       << QStringLiteral("ALIPAY");
        // With an account, the ids and bank names of both parties go, as do the own party's name
        // and account and the channel. Even the payer_id typed by hand is emptied.
        QTest::newRow("account chosen") << true
                                        << Texts{{"payee_name", ""}, {"payee_account", ""}, {"payee_bank_name", ""},
                                                 {"payee_id", ""}, {"payer_id", ""}, {"payer_bank_name", ""}}
                                        << QString();
    }

    void aRecordTypeChangeClearsTheAccountOnlyWhenThereIsOne()
    {
        QFETCH(bool, withAccount);
        FlowFormState state = newIncome();
        state.chooseChannel(QStringLiteral("ALIPAY"));
        state.setText(QStringLiteral("payee_name"), QStringLiteral("本司"));
        state.setText(QStringLiteral("payee_account"), QStringLiteral("a"));
        state.setText(QStringLiteral("payer_id"), QStringLiteral("p"));
        if (withAccount) {
            // Choosing sets the channel and starts the prefill; filling then writes the account's
            // texts, here over the typed 本司.
            state.choose(alipayAccount());
            state.fill(alipayAccount());
            QCOMPARE(state.text(QStringLiteral("payee_name")), QStringLiteral("某某公司"));
            QVERIFY(state.accountId());
        }
        // Setting the type it already has is no change and returns nullopt. The next call returns
        // a value even when no account was chosen.
        QCOMPARE(state.changeRecordType(QStringLiteral("INCOME")), std::nullopt);
        QVERIFY(state.changeRecordType(QStringLiteral("OUTCOME")).has_value());
        QCOMPARE(state.recordType(), QStringLiteral("OUTCOME"));
        QFETCH(Texts, texts);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            QCOMPARE(state.text(it.key()), it.value());
        QTEST(state.channel(), "channel");
        QVERIFY(!state.accountId());
        QCOMPARE(state.accountLabel(), QString());
    }

    void channelChangesEmptyWhatNoLongerApplies()
    {
        FlowFormState state = newIncome();
        state.setChannel(QStringLiteral("ALIPAY"));
        state.setText(QStringLiteral("payer_id"), QStringLiteral("1"));
        state.setText(QStringLiteral("payee_id"), QStringLiteral("2"));
        state.setText(QStringLiteral("channel_trans_no"), QStringLiteral("T"));
        state.setText(QStringLiteral("channel_refund_no"), QStringLiteral("R"));
        // Moving from ALIPAY to BANK empties the ids of both parties and both channel numbers.
        const QStringList cleared = state.setChannel(QStringLiteral("BANK"));
        QVERIFY(cleared.contains(QStringLiteral("channel_trans_no")) && cleared.contains(QStringLiteral("payee_id")));
        for (const char *key : {"payer_id", "payee_id", "channel_trans_no", "channel_refund_no"})
            QCOMPARE(state.text(QString::fromLatin1(key)), QString());
        state.setText(QStringLiteral("payer_bank_name"), QStringLiteral("工行"));
        state.setText(QStringLiteral("payee_bank_name"), QStringLiteral("农行"));
        state.setText(QStringLiteral("payer_id"), QStringLiteral("1"));
        // The same channel again keeps the ids.
        state.setChannel(QStringLiteral("BANK"));
        QCOMPARE(state.text(QStringLiteral("payer_id")), QStringLiteral("1"));
        // Leaving BANK empties the bank names typed above.
        state.setChannel(QStringLiteral("WXPAY"));
        QCOMPARE(state.text(QStringLiteral("payer_bank_name")), QString());
        QCOMPARE(state.text(QStringLiteral("payee_bank_name")), QString());
    }

    void aClearedSelectionOutdatesARunningPrefill()
    {
        FlowFormState state = newIncome();
        state.choose(alipayAccount());
        QVERIFY(state.prefilling());
        QCOMPARE(state.channel(), QStringLiteral("ALIPAY"));
        // Read after choose(), so that the difference below can come only from clearing the
        // selection.
        const quint64 generation = state.selectionGeneration();
        state.clearAccountSelection(false);
        QVERIFY(!state.prefilling());
        // Work begun under the old number can be recognised as outdated by comparing it with the
        // current one.
        QVERIFY(state.selectionGeneration() != generation);
        state.restartPrefill();
        QVERIFY(state.prefilling());
    }

    void theRefundNumberShowsForAlipayExpensesOrWhileFilled_data()
    {
        QTest::addColumn<QString>("recordType");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("refund");
        QTest::addColumn<bool>("shown");

        const QString income = QStringLiteral("INCOME");
        const QString expense = QStringLiteral("OUTCOME");
        const QString alipay = QStringLiteral("ALIPAY");
        const QString wechat = QStringLiteral("WXPAY");
        // Shown when the flow is an expense and the channel is ALIPAY, or when the number holds
        // text. The next two rows each break one half of the first condition.
        QTest::newRow("alipay expense") << expense << alipay << QString() << true;
        QTest::newRow("alipay income") << income << alipay << QString() << false;
        QTest::newRow("wechat expense") << expense << wechat << QString() << false;
        QTest::newRow("holding text") << income << wechat << QStringLiteral("R1") << true;
    }

    void theRefundNumberShowsForAlipayExpensesOrWhileFilled()
    {
        QFETCH(QString, recordType);
        QFETCH(QString, channel);
        QFETCH(QString, refund);
        FlowFormState state(FlowFormState::initialForm(recordType, std::nullopt), std::nullopt);
        // The channel goes first because a channel change can empty the refund number, as the one
        // to BANK does, and the last row needs R1 in place.
        state.setChannel(channel);
        state.setText(QStringLiteral("channel_refund_no"), refund);
        QTEST(state.refundNumberShown(), "shown");
    }

    void theOfferLeavesOutTheOwnPartyOfAChosenAccount()
    {
        FlowFormState state(FlowFormState::initialForm(QStringLiteral("OUTCOME"), std::nullopt), std::nullopt);
        state.setText(QStringLiteral("payer_name"), QStringLiteral(" 本司 "));
        state.setText(QStringLiteral("payer_account"), QStringLiteral("1"));
        state.setText(QStringLiteral("payee_name"), QStringLiteral(" 房东"));
        state.setText(QStringLiteral("payee_account"), QStringLiteral("6222 "));
        // Both parties are offered while no account is chosen.
        QCOMPARE(state.savedAccountEntries().size(), 2);
        state.choose(alipayAccount());
        state.fill(alipayAccount());
        // The payer is now the chosen account and drops out. The payee is offered trimmed: "6222 "
        // becomes 6222 and " 房东" becomes 房东. The outer parentheses keep the macro from splitting
        // the list at its commas.
        QCOMPARE(state.savedAccountEntries(),
                 (QList<FinanceFlowAccountEntry>{{QStringLiteral("6222"), QStringLiteral("房东")}}));
    }

    void theSubmissionTakesTheSheetAsTyped()
    {
        FlowFormState state(FlowFormState::initialForm(QStringLiteral("OUTCOME"), std::nullopt), std::nullopt);
        // The spaces must reach the draft untouched, unlike in the saved account entries.
        state.setText(QStringLiteral("title"), QStringLiteral(" 房租 "));
        state.setText(QStringLiteral("amount"), QStringLiteral("12.5"));
        state.selectCategory(DomainId(QStringLiteral("2")));
        state.choose(alipayAccount());
        state.fill(alipayAccount());
        // Set after fill(), so there is certainly a bank name for the draft to leave out.
        state.setText(QStringLiteral("payer_bank_name"), QStringLiteral("支付宝"));
        state.setInvoice(QStringLiteral("COMPLETED"));
        // The first proof argument ends up as the invoice proofs and the last as the reimbursement
        // proofs; distinct ids would expose a swap. The tree turns category id 2 into the code
        // RENT.
        const FinanceFlowDraft draft = state.draft(rentTree(), QStringLiteral("301"), QString(), QStringLiteral("401"));
        QCOMPARE(draft.title, QStringLiteral(" 房租 "));
        QCOMPARE(draft.category, QStringLiteral("RENT"));
        QCOMPARE(draft.categoryId, std::optional<DomainId>(DomainId(QStringLiteral("2"))));
        QCOMPARE(draft.channel, QStringLiteral("ALIPAY"));
        QCOMPARE(draft.channelAccountId, std::optional<DomainId>(DomainId(QStringLiteral("5"))));
        QCOMPARE(draft.payerId, QStringLiteral("2088001"));
        // The sheet never sends bank names.
        QCOMPARE(draft.payerBankName, QString());
        QCOMPARE(draft.invoice, QStringLiteral("COMPLETED"));
        QCOMPARE(draft.invoiceProofIds, QStringLiteral("301"));
        QCOMPARE(draft.reimbursementProofIds, QStringLiteral("401"));
        // The form keeps the optional keys only while set, in the sheet's order.
        const QStringList keys = keysOf(state.form());
        // Skips the text keys, which come first. Compared with a new flow, the chosen account adds
        // account_label and channel_account_id after channel, and category stays out because an id
        // is set.
        QCOMPARE(keys.mid(FlowFormState::textKeys().size()),
                 (QStringList{"record_type", "category_id", "channel", "account_label", "channel_account_id",
                              "reimbursement", "tax", "invoice"}));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below;
// without it the meta-object code is missing and linking fails.
QTEST_MAIN(FlowFormStateTest)
#include "tst_flow_form_state.moc"
