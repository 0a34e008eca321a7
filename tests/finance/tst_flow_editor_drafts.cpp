/*
 * Exercises how the flow editor keeps a draft: when it is written, removed, restored or left
 * alone. A typical test takes an editor from an EditorFixture, loads the stored draft, sets the
 * form that counts as unchanged, then feeds edits through updateDraft and saves by timer or by
 * saveDraft. The tests advance the fixture's scheduler by hand, so the delay can be checked to the
 * millisecond. The fixture also keeps an ordered record of reads, writes and removals, failed
 * attempts included, which many assertions compare along with the text left in storage.
 */
#include "finance/flow_editor_harness.h"
#include "support/task_runner.h"

#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// Expected under "paid_at" when a restored value cannot be the beginning of a complete time.
const QString paidAtMessage = QStringLiteral("草稿中的支付时间格式有误，请参考：2026-01-01 12:30:00的格式");

//! A new expense editor whose dialog opened at the initial form.
FinanceFlowEditor *openedEditor(EditorFixture &fixture)
{
    // Loading comes before the baseline is set, and the baseline then tells updateDraft which form
    // means that nothing was entered. This load is also why the operation lists expected below
    // begin with "read".
    FinanceFlowEditor *editor = fixture.editor();
    runTask(editor->loadDraft());
    editor->setDraftBaseline(draftForm());
    return editor;
}

// Joins the fields in the order the container yields them, so one string comparison covers which
// keys are present, their values and their order. Nothing is escaped, so "=" or "&" inside a value
// would make the text ambiguous.
QString formText(const FinanceDraftForm &form)
{
    QStringList pairs;
    for (const auto &[key, value] : form)
        pairs.append(key + QLatin1Char('=') + value);
    return pairs.join(QLatin1Char('&'));
}

} // namespace

// Each test creates its own EditorFixture, so no draft, timer or pending file is handed from one
// test to the next.
class FlowEditorDraftsTest : public QObject
{
    Q_OBJECT

private slots:
    // Every change restarts the delay. The check after the second edit comes 1198 ms after the
    // first edit but only 599 ms after the last one, so just the read has happened; one more
    // millisecond completes the 600.
    void writesSixHundredMillisecondsAfterTheLastChange()
    {
        EditorFixture fixture;
        FinanceFlowEditor *editor = openedEditor(fixture);
        editor->updateDraft(draftForm(QStringLiteral("房")));
        fixture.scheduler.advance(599ms);
        editor->updateDraft(draftForm(QStringLiteral("房租")));
        fixture.scheduler.advance(599ms);
        QCOMPARE(fixture.draftOperations(), QStringList{"read"});
        fixture.scheduler.advance(1ms);
        // The write may finish after advance() has returned, so this polls instead of comparing
        // once.
        QTRY_COMPARE(fixture.draftOperations(), (QStringList{"read", "write"}));
        // Without parents the key "parents" is left out, while the three proof lists are written
        // even when empty. The exact text is compared, so a change in key order or in the set of
        // form fields fails here.
        QCOMPARE(fixture.storedDraft(),
                 std::optional<QString>(QStringLiteral(
                     R"({"form":{"title":"房租","amount":"","paid_at":"","record_type":"OUTCOME","channel":""},)"
                     R"("payments":[],"invoices":[],"reimbursements":[]})")));
        // The same state again writes nothing.
        runTask(editor->saveDraft());
        QCOMPARE(fixture.draftOperations(), (QStringList{"read", "write"}));
    }

    // The form is back at its baseline before the delay ends, so "房" is never written. The removal
    // is issued all the same, although this editor has stored nothing.
    void typingAndDeletingQueuesADelete()
    {
        EditorFixture fixture;
        FinanceFlowEditor *editor = openedEditor(fixture);
        editor->updateDraft(draftForm(QStringLiteral("房")));
        fixture.scheduler.advance(300ms);
        editor->updateDraft(draftForm());
        fixture.scheduler.advance(600ms);
        QTRY_COMPARE(fixture.draftOperations(), (QStringList{"read", "remove"}));
        QVERIFY(!fixture.storedDraft());
    }

    // The last save carries the same form as the first, yet it must write again because a removal
    // came between. Skipping repeated saves therefore has to look at the latest state saved or
    // removed, not at the last text written.
    void backToTheInitialValuesDeletesTheStoredDraft()
    {
        EditorFixture fixture;
        FinanceFlowEditor *editor = openedEditor(fixture);
        editor->updateDraft(draftForm(QStringLiteral("房租")));
        runTask(editor->saveDraft());
        QVERIFY(fixture.storedDraft());
        editor->updateDraft(draftForm());
        runTask(editor->saveDraft());
        QVERIFY(!fixture.storedDraft());
        editor->updateDraft(draftForm(QStringLiteral("房租")));
        runTask(editor->saveDraft());
        QCOMPARE(fixture.draftOperations(), (QStringList{"read", "write", "remove", "write"}));
    }

    // saveDraft does not wait for the delay: called 100 ms after the edit, it writes at once.
    void closingSoonAfterAKeystrokeWrites()
    {
        EditorFixture fixture;
        FinanceFlowEditor *editor = openedEditor(fixture);
        editor->updateDraft(draftForm(QStringLiteral("房租")));
        fixture.scheduler.advance(100ms);
        runTask(editor->saveDraft());
        QCOMPARE(fixture.draftOperations(), (QStringList{"read", "write"}));
        // The debounce was cancelled: no second write later.
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
    }

    // A parent or a proof makes a draft worth storing even while the form equals its baseline. The
    // second save writes again because the invoice was added after the first.
    void aParentOrAProofAloneIsADraft()
    {
        EditorFixture fixture;
        FinanceFlowEditor *editor = openedEditor(fixture);
        editor->addParent(QStringLiteral("A001"));
        runTask(editor->saveDraft());
        fixture.callbacks->pick = {PickedFile{QStringLiteral("票.pdf"), QByteArray("%PDF")}};
        runTask(editor->uploadProof(FinanceProofKind::invoice));
        runTask(editor->saveDraft());
        // The local key is made at run time, so it is read back from the editor and spliced into
        // the expected text. The draft holds this key and the label, not the bytes of the file.
        const QString key = *editor->proofFiles(FinanceProofKind::invoice).first()->localKey;
        QCOMPARE(fixture.storedDraft(),
                 std::optional<QString>(
                     QStringLiteral(R"({"form":{"title":"","amount":"","paid_at":"","record_type":"OUTCOME","channel":""},)"
                                    R"("parents":[{"label":"A001"}],"payments":[],"invoices":[{"local_key":")")
                     + key + QStringLiteral(R"(","label":"票.pdf"}],"reimbursements":[]})")));
        QCOMPARE(fixture.draftOperations(), (QStringList{"read", "write", "write"}));
    }

    // Three saves are started before any is awaited, and they are awaited out of order. Each must
    // use the form as it stood at its call, and the operations must follow call order; a removal
    // that ran last would wipe out the newest draft.
    void writesAndDeletesKeepTheirOrderAndSwallowFailures()
    {
        EditorFixture fixture;
        FinanceFlowEditor *editor = openedEditor(fixture);
        const QString key = fixture.draftPreference(editor->draftKey());
        // The failing write still counts as "write" in the record, and awaiting its task below
        // must not raise the failure.
        fixture.preferences.failNextWrite(key);
        editor->updateDraft(draftForm(QStringLiteral("一")));
        auto failing = editor->saveDraft();
        editor->updateDraft(draftForm());
        auto deleting = editor->saveDraft();
        editor->updateDraft(draftForm(QStringLiteral("二")));
        auto writing = editor->saveDraft();
        runTask(std::move(writing));
        runTask(std::move(failing));
        runTask(std::move(deleting));
        QCOMPARE(fixture.draftOperations(), (QStringList{"read", "write", "remove", "write"}));
        QVERIFY(fixture.storedDraft()->contains(QStringLiteral("二")));
    }

    // Restoring also converts older values: "WECHAT" becomes "WXPAY", the account fields are
    // dropped, and "parent_transaction_no" turns into parents.
    void restoresAStoredDraft()
    {
        EditorFixture fixture;
        fixture.storeDraft(QStringLiteral(
            R"({"form":{"title":"房租","channel":"WECHAT","category_id":"12","account_id":"3","account_version":"1",)"
            R"("parent_transaction_no":"A001，B002,A001","paid_at":"2026-13"},)"
            R"("parents":[{"id":"88","label":"上级"},{"id":null,"label":"C3"}],)"
            R"("payments":[{"id":"9","label":"支付凭证 1"}],"invoices":[{"local_key":"k1","label":"票.pdf"}]})"));
        // The draft names the invoice only by its local key; its bytes have to be waiting here
        // under the same key before the draft is loaded.
        fixture.pendingFiles->insert(QStringLiteral("k1"), QByteArray("%PDF"));
        FinanceFlowEditor *editor = fixture.editor();
        // Attached before the load so that the one change signal for the whole restore is counted.
        QSignalSpy changes(editor, &DisposeGuard::changed);
        runTask(editor->loadDraft());
        QVERIFY(editor->draftRestored());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(formText(*editor->restoredForm()), QStringLiteral("title=房租&channel=WXPAY&category_id=12&paid_at=2026-13"));
        // "A001，B002,A001" is split at both the full-width and the ASCII comma and loses its
        // duplicate, giving A001 and B002 without ids. The entries of "parents" follow, and a null
        // id is the same as none.
        QCOMPARE(editor->parents(), (QList<FinanceFlowParent>{{std::nullopt, QStringLiteral("A001")},
                                                               {std::nullopt, QStringLiteral("B002")},
                                                               {DomainId(QStringLiteral("88")), QStringLiteral("上级")},
                                                               {std::nullopt, QStringLiteral("C3")}}));
        QCOMPARE(editor->proofIds(FinanceProofKind::payment), QStringLiteral("9"));
        QCOMPARE(editor->proofFiles(FinanceProofKind::invoice).first()->bytes, std::optional<QByteArray>("%PDF"));
        QVERIFY(editor->fieldErrors().isEmpty());
    }

    void restoredPaidTimeMustBeAPartialFormTime_data()
    {
        QTest::addColumn<QString>("paidAt");
        QTest::addColumn<bool>("message");
        QTest::newRow("partial digits") << "2026-13" << false;
        QTest::newRow("complete") << "2026-03-01 10:00:00" << false;
        QTest::newRow("absent") << "" << false;
        QTest::newRow("slashes") << "2026/03/01" << true;
    }

    // The restored value is judged as unfinished typing: "2026-13" passes because its characters
    // fit the beginning of the pattern, while "2026/03/01" has the wrong separators. Even then the
    // draft counts as restored and only the field gets an error.
    void restoredPaidTimeMustBeAPartialFormTime()
    {
        QFETCH(QString, paidAt);
        QFETCH(bool, message);
        EditorFixture fixture;
        fixture.storeDraft(QStringLiteral(R"({"form":{"paid_at":"%1"}})").arg(paidAt));
        FinanceFlowEditor *editor = fixture.editor();
        runTask(editor->loadDraft());
        QVERIFY(editor->draftRestored());
        QCOMPARE(editor->fieldErrors().value(QStringLiteral("paid_at")), message ? paidAtMessage : QString());
    }

    // One wrong part condemns the whole draft. The rows go from broken JSON to wrong types, such
    // as a number where a string belongs, and missing keys.
    void unreadableDraftsAreDeleted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << "{form";
        QTest::newRow("not an object") << "[]";
        QTest::newRow("a number in the form") << R"({"form":{"amount":12}})";
        QTest::newRow("no form") << R"({"payments":[]})";
        // The leading zero makes "012" invalid as an id; the restore test above accepts "12".
        QTest::newRow("invalid category id") << R"({"form":{"category_id":"012"}})";
        QTest::newRow("proof without key or id") << R"({"form":{},"payments":[{"label":"a"}]})";
        QTest::newRow("proof id as a number") << R"({"form":{},"invoices":[{"id":9,"label":"a"}]})";
        QTest::newRow("proof label missing") << R"({"form":{},"invoices":[{"local_key":"k"}]})";
        QTest::newRow("parent id as a number") << R"({"form":{},"parents":[{"id":5,"label":"a"}]})";
        QTest::newRow("parent label missing") << R"({"form":{},"parents":[{"id":"5"}]})";
        // Well-formed JSON with a title of 4,194,304 characters and an object where the list of
        // payments belongs.
        QTest::newRow("megabytes") << QStringLiteral(R"({"form":{"title":")") + QString(4 * 1024 * 1024, QLatin1Char('x'))
                + QStringLiteral(R"("},"payments":{}})");
    }

    // Besides the removal, this checks that nothing was taken over from the parts that could be
    // read.
    void unreadableDraftsAreDeleted()
    {
        QFETCH(QString, text);
        EditorFixture fixture;
        fixture.storeDraft(text);
        FinanceFlowEditor *editor = fixture.editor();
        runTask(editor->loadDraft());
        QVERIFY(!fixture.storedDraft());
        QCOMPARE(fixture.draftOperations(), (QStringList{"read", "remove"}));
        QVERIFY(!editor->draftRestored());
        QVERIFY(!editor->restoredForm());
        QVERIFY(editor->parents().isEmpty());
        QVERIFY(editor->proofFiles(FinanceProofKind::payment).isEmpty());
        QVERIFY(editor->fieldErrors().isEmpty());
    }

    void aDraftThatFailsToReadIsDeleted()
    {
        EditorFixture fixture;
        fixture.storeDraft(QStringLiteral(R"({"form":{"title":"x"}})"));
        FinanceFlowEditor *editor = fixture.editor();
        // The editor must exist before the failures are armed, since they are tied to the
        // preference name derived from its draft key.
        fixture.preferences.failNextRead(fixture.draftPreference(editor->draftKey()));
        fixture.preferences.failNextRemove(fixture.draftPreference(editor->draftKey()));
        runTask(editor->loadDraft());
        QCOMPARE(fixture.draftOperations(), (QStringList{"read", "remove"}));
        QVERIFY(!editor->draftRestored());
        // A failed deletion leaves the form working.
        editor->setDraftBaseline(draftForm());
        editor->updateDraft(draftForm(QStringLiteral("新")));
        runTask(editor->saveDraft());
        QVERIFY(fixture.storedDraft()->contains(QStringLiteral("新")));
    }

    // No bytes wait under "gone", so the proof comes back without content. submit must then return
    // false before any request is sent.
    void restoredProofsWithoutContentBlockTheSubmission()
    {
        EditorFixture fixture;
        fixture.storeDraft(QStringLiteral(R"({"form":{},"payments":[{"local_key":"gone","label":"a.pdf"}]})"));
        FinanceFlowEditor *editor = fixture.editor();
        runTask(editor->loadDraft());
        QVERIFY(!runTask(editor->submit(expenseDraft())));
        QCOMPARE(editor->fieldErrors().value(QStringLiteral("proofs")),
                 QStringLiteral("请重新选择或移除草稿中缺少原件的凭证"));
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void resetDropsEverythingRestored()
    {
        EditorFixture fixture;
        fixture.storeDraft(QStringLiteral(R"({"form":{"title":"x"},"invoices":[{"local_key":"k1","label":"票.pdf"}],)"
                                          R"("parents":[{"label":"A1"}]})"));
        fixture.pendingFiles->insert(QStringLiteral("k1"), QByteArray("%PDF"));
        FinanceFlowEditor *editor = fixture.editor();
        runTask(editor->loadDraft());
        editor->setDraftBaseline(draftForm());
        editor->updateDraft(draftForm(QStringLiteral("y")));
        editor->resetDraft();
        QVERIFY(!editor->draftRestored());
        QVERIFY(!editor->restoredForm());
        QVERIFY(editor->parents().isEmpty());
        QVERIFY(editor->proofFiles(FinanceProofKind::invoice).isEmpty());
        QVERIFY(fixture.pendingFiles->isEmpty());
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
        // resetDraft is not awaited, so the removal from storage is polled for, whereas the
        // editor's own state is checked directly above.
        QTRY_VERIFY(!fixture.storedDraft());
        // The form is back at its initial values: nothing to write.
        runTask(editor->saveDraft());
        QVERIFY(!fixture.draftOperations().contains(QStringLiteral("write")));
        QVERIFY(!fixture.storedDraft());
    }

    // The draft key ends in the side, so an income draft stays invisible to an expense editor in
    // the same fixture.
    void draftsOfTheTwoSidesAreApart()
    {
        EditorFixture fixture;
        fixture.storeDraft(QStringLiteral(R"({"form":{"title":"收入草稿"}})"), QStringLiteral("INCOME"));
        FinanceFlowEditor *expense = openedEditor(fixture);
        QVERIFY(!expense->draftRestored());
        FinanceFlowEditor *income = fixture.editor(std::nullopt, QStringLiteral("INCOME"));
        runTask(income->loadDraft());
        QVERIFY(income->draftRestored());
        QCOMPARE(income->draftKey(), QStringLiteral("9.7.new-INCOME"));
    }

    // An editor for a stored flow leaves the preferences untouched throughout. The complete log is
    // checked, so even a read would fail the test.
    void anExistingFlowHasNoDraft()
    {
        EditorFixture fixture;
        fixture.storeDraft(QStringLiteral(R"({"form":{"title":"x"}})"));
        FinanceFlowEditor *editor = fixture.editor(storedExpense());
        runTask(editor->loadDraft());
        editor->setDraftBaseline(draftForm());
        editor->updateDraft(draftForm(QStringLiteral("改")));
        fixture.scheduler.advance(1s);
        runTask(editor->saveDraft());
        editor->resetDraft();
        QVERIFY(fixture.preferences.log().isEmpty());
        QVERIFY(!editor->draftRestored());
    }

    void disposalStopsTheDebounce()
    {
        EditorFixture fixture;
        FinanceFlowEditor *editor = openedEditor(fixture);
        editor->updateDraft(draftForm(QStringLiteral("房租")));
        editor->dispose();
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
        fixture.scheduler.advance(1s);
        // Edits and saves after disposal must be ignored, so the record still holds just the first
        // read.
        editor->updateDraft(draftForm(QStringLiteral("房租二")));
        runTask(editor->saveDraft());
        QCOMPARE(fixture.draftOperations(), QStringList{"read"});
    }

    // The clock is never advanced, so the write does not come from the delay. After the successful
    // submission a further edit starts no timer, and saving it must not bring the draft back.
    void savedFlowDeletesItsDraft()
    {
        EditorFixture fixture;
        fixture.answer("PUT", QStringLiteral("/finance/flows/submissions"), flowJson("900"));
        FinanceFlowEditor *editor = openedEditor(fixture);
        editor->updateDraft(draftForm(QStringLiteral("房租")));
        QVERIFY(runTask(editor->submit(expenseDraft())));
        editor->updateDraft(draftForm(QStringLiteral("改了")));
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
        runTask(editor->saveDraft());
        QCOMPARE(fixture.draftOperations(), (QStringList{"read", "write", "remove"}));
        QVERIFY(!fixture.storedDraft());
    }
};

// Provides main and runs the private slots, feeding each test from its matching _data slot. The
// .moc include after it is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(FlowEditorDraftsTest)
#include "tst_flow_editor_drafts.moc"
