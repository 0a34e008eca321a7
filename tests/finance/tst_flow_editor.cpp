/*
 * Exercises FinanceFlowEditor from picking proofs to sending a flow, with a fake service that
 * records requests and plays back set answers. Each test builds its own EditorFixture, sets the
 * callbacks that stand in for the page (picked files, write permission, saved notice), runs the
 * editor's coroutines with runTask and then compares the recorded requests and the editor's state.
 * A new flow keeps its files locally and sends everything in one PUT, while an existing flow
 * uploads each file at once and is then patched. Answers have to be registered before the call
 * that needs them, and a stored draft has to be in place before loadDraft reads it.
 */
#include "finance/flow_editor_harness.h"
#include "finance/models/finance_flow_body.h"
#include "support/loop_ticks.h"
#include "support/task_runner.h"

#include <QRegularExpression>
#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Written without the /api prefix, as fixture.answer and fixture.requestsTo take it; handlers set
// directly with service.on need "/api" put in front.
const QString submissions = QStringLiteral("/finance/flows/submissions");
// The editor's own refusal when a changed submission follows one whose outcome is unknown. No
// server answer contains this text, so seeing it proves the refusal was local.
const QString unknownOutcome = QStringLiteral("上次提交结果未知，请先用原内容重试或刷新列表核对");
const QString noWrite = QStringLiteral("当前角色没有经营收支编辑权限");

// Comparing dumped text keeps JSON types apart: the text "301" dumps with its quotes and the
// number 301 without them. Key order counts as well.
QString dumped(const Json &value)
{
    return QString::fromStdString(value.dump());
}

//! "name filename" of every part of a multipart request.
QStringList partsOf(const RecordedRequest &request)
{
    // A part without a file name is shown as "-", so the JSON part of a submission reads "flow -".
    // The list keeps the order of the parts in the body, which the tests compare too.
    QStringList parts;
    for (const MultipartPart &part : request.multipart())
        parts.append(part.name() + QLatin1Char(' ') + part.fileName().value_or(QStringLiteral("-")));
    return parts;
}

// Files made without explicit bytes all share the same content, so a test that must tell two files
// apart by content has to pass its own.
PickedFile file(const char *name, QByteArray bytes = QByteArrayLiteral("%PDF-1.7 proof"))
{
    return PickedFile{QString::fromUtf8(name), std::move(bytes)};
}

// Gives the message of the Failure a task ends with. A task that succeeds gives "ok", which then
// differs from the expected message in the comparison; an exception of another type is not caught
// here and leaves the helper.
QString failureOf(QCoro::Task<> task)
{
    try {
        runTask(std::move(task));
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QStringLiteral("ok");
}

// Turns a task with a result into one without, so that failureOf can take it. An exception from
// the inner task passes through the co_await unchanged.
template<typename T>
QCoro::Task<> dropping(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace


// Qt Test runs every private slot as a test of its own; a slot whose name ends in _data supplies
// the rows for the slot it is named after.
class FlowEditorTest : public QObject
{
    Q_OBJECT

private slots:
    // The order of saving and sending is read inside the request handler: it notes how many
    // preference operations were logged when the PUT arrived.
    void newFlowWithoutFilesIsOnePlainRequest()
    {
        EditorFixture fixture;
        // Starts at -1 so that a handler that did not run (-1) differs from a request sent before
        // the draft was written (0) and from the expected order (1).
        qsizetype operationsAtRequest = -1;
        fixture.service.on("PUT", "/api" + submissions, [&](const RecordedRequest &) {
            operationsAtRequest = fixture.preferences.log().size();
            return FakeService::envelope(flowJson("900"));
        });
        FinanceFlowEditor *editor = fixture.editor();
        // The edited form differs from its baseline in the title. The log may still show just one
        // write for this edit and the submit together.
        editor->setDraftBaseline(draftForm());
        editor->updateDraft(draftForm(QStringLiteral("房租")));
        // Created after the draft calls, so the two changes expected below belong to the submit
        // alone.
        QSignalSpy changes(editor, &DisposeGuard::changed);

        QVERIFY(runTask(editor->submit(expenseDraft())));
        const QList<RecordedRequest> sent = fixture.requestsTo("PUT", submissions);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().header("Content-Type").startsWith("application/json"));
        QCOMPARE(dumped(sent.first().json()), dumped(financeFlowBody(expenseDraft(), financeTestNow())));
        // The draft was written before the request went out.
        QCOMPARE(fixture.draftOperations(), QStringList{"write"});
        QCOMPARE(operationsAtRequest, qsizetype(1));
        QVERIFY(editor->saved());
        QVERIFY(!editor->busy());
        QCOMPARE(fixture.callbacks->savedCalls, 1);
        QCOMPARE(changes.count(), 2);
        // Saved is final.
        QVERIFY(!runTask(editor->submit(expenseDraft())));
        QCOMPARE(fixture.requestsTo("PUT", submissions).size(), 1);
    }

    // For a new flow uploadProof only keeps the bytes, as the empty request list before the submit
    // shows. The JSON body then travels as the part "flow", followed by the files.
    void newFlowWithFilesIsOneMultipartRequest()
    {
        EditorFixture fixture;
        fixture.answer("PUT", submissions, flowJson("900"));
        FinanceFlowEditor *editor = fixture.editor();
        fixture.callbacks->pick = {file("报销.pdf")};
        runTask(editor->uploadProof(FinanceProofKind::reimbursement));
        fixture.callbacks->pick = {file("付款1.png", "png-1"), file("付款2.pdf")};
        runTask(editor->uploadProof(FinanceProofKind::payment));
        QVERIFY(fixture.service.requests().isEmpty());

        FinanceFlowDraft draft = expenseDraft();
        draft.reimbursement = QStringLiteral("COMPLETED");
        QVERIFY(runTask(editor->submit(draft)));
        // value(0) gives an empty request if nothing was sent, so the test fails in a comparison
        // instead of on an index out of range.
        const RecordedRequest sent = fixture.requestsTo("PUT", submissions).value(0);
        // The reimbursement proof was picked first, yet the payment proofs come first in the body:
        // parts are grouped by kind, not by time of picking. Within payment the order of picking
        // holds.
        QCOMPARE(partsOf(sent), (QStringList{"flow -", "payment_cert 付款1.png", "payment_cert 付款2.pdf",
                                             "reimbursement_cert 报销.pdf"}));
        const QList<MultipartPart> parts = sent.multipart();
        QCOMPARE(parts.at(1).body, QByteArray("png-1"));
        QCOMPARE(dumped(Json::parse(parts.at(0).body.toStdString()).at("reimbursement_status")), QStringLiteral(R"("COMPLETED")"));
        // Once saved the page's pending bytes of these proofs go with the draft.
        QCOMPARE(fixture.pendingFiles->size(), 3);
        // The submit itself leaves all three entries in the pending map; it is this saveDraft, run
        // after the flow is saved, that empties it.
        runTask(editor->saveDraft());
        QVERIFY(fixture.pendingFiles->isEmpty());
    }

    // fileState selects the setup: "empty" picks a file of zero bytes, "restored" loads a draft
    // whose payment has a key and label but no content, and "none" leaves out files and clears the
    // title. Both file problems are reported under the one field "proofs".
    void buildFailuresSendNothing_data()
    {
        QTest::addColumn<QString>("fileState");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty file") << "empty" << "proofs" << "凭证文件不能为空";
        QTest::newRow("restored without content") << "restored" << "proofs" << "请重新选择或移除草稿中缺少原件的凭证";
        QTest::newRow("invalid draft") << "none" << "title" << "请填写标题";
    }

    void buildFailuresSendNothing()
    {
        QFETCH(QString, fileState);
        QFETCH(QString, field);
        QFETCH(QString, message);
        EditorFixture fixture;
        // The stored payment has a local_key but no bytes, since a draft holds only the
        // description of a file. Submitting it would send a proof without content, so the operator
        // has to pick the file again or remove it.
        if (fileState == "restored")
            fixture.storeDraft(QStringLiteral(R"({"form":{},"payments":[{"local_key":"ab","label":"a.pdf"}]})"));
        FinanceFlowEditor *editor = fixture.editor();
        runTask(editor->loadDraft());
        // On a new flow the empty file gets through uploadProof and is only refused by submit. An
        // existing flow refuses it during the upload, see uploadFailures.
        if (fileState == "empty") {
            fixture.callbacks->pick = {file("空.pdf", QByteArray())};
            runTask(editor->uploadProof(FinanceProofKind::payment));
        }
        FinanceFlowDraft draft = expenseDraft();
        if (fileState == "none")
            draft.title.clear();
        // A problem found while building the body shows at its field alone; requestError and
        // formError stay unset and no PUT goes out.
        QVERIFY(!runTask(editor->submit(draft)));
        QCOMPARE(editor->fieldErrors().value(field), message);
        QVERIFY(!editor->requestError());
        QVERIFY(!editor->formError());
        QVERIFY(fixture.requestsTo("PUT", submissions).isEmpty());
        // A field the operator touches loses its message; holders of the old map keep theirs.
        const FinanceFormViewModel::FieldErrors before = editor->fieldErrors();
        editor->clearField(field);
        QVERIFY(!editor->fieldErrors().contains(field));
        QCOMPARE(before.value(field), message);
    }

    // canWrite receives the running number of the question. A refusal at the first question lands
    // in formError, one at the second question, after the draft is saved, in requestError.
    void permissionIsAskedBeforeAndAfterTheDraftIsSaved()
    {
        EditorFixture fixture;
        FinanceFlowEditor *editor = fixture.editor();
        fixture.callbacks->canWrite = [](int) { return false; };
        QVERIFY(!runTask(editor->submit(expenseDraft())));
        QCOMPARE(editor->formError(), std::optional<QString>(noWrite));

        // Allowed when the send starts, no longer once the draft is saved.
        fixture.callbacks->permissionQuestions = 0;
        fixture.callbacks->canWrite = [](int question) { return question == 1; };
        QVERIFY(!runTask(editor->submit(expenseDraft())));
        QCOMPARE(editor->requestError(), std::optional<QString>(noWrite));
        // The formError of the first attempt has to be gone, so a new submit clears what the
        // previous one left behind.
        QVERIFY(!editor->formError());
        QVERIFY(fixture.service.requests().isEmpty());
    }

    // Once the server has accepted the flow, a failing callback must not turn the result into
    // false: the operator would take the flow as unsaved and send it again.
    void failedSavedCallbackStillAnswersSaved()
    {
        EditorFixture fixture;
        fixture.answer("PUT", submissions, flowJson("900"));
        fixture.callbacks->savedFails = true;
        FinanceFlowEditor *editor = fixture.editor();
        QVERIFY(runTask(editor->submit(expenseDraft())));
        QVERIFY(editor->saved());
        QVERIFY(!editor->requestError());
        QCOMPARE(fixture.callbacks->savedCalls, 1);
    }

    // remembered tells whether the editor holds on to the submission after the reply. After a 500
    // or 502 the server may have stored the flow, so only the identical content may be repeated;
    // the 4xx replies here are clear refusals, so edited content may follow.
    void unknownOutcomeAllowsOnlyTheSameRepeat_data()
    {
        QTest::addColumn<FakeReply>("firstReply");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QString>("requestError");
        QTest::newRow("server error") << FakeService::failure(500, 500, QStringLiteral("服务繁忙")) << true
                                      << "服务繁忙";
        QTest::newRow("bad gateway") << FakeService::failure(502, 502, QStringLiteral("网关错误")) << true
                                     << "网关错误";
        QTest::newRow("400") << FakeService::failure(400, 400, QStringLiteral("参数错误")) << false << "参数错误";
        QTest::newRow("409") << FakeService::failure(409, 409, QStringLiteral("冲突")) << false << "冲突";
        QTest::newRow("413") << FakeService::failure(413, 413, QStringLiteral("文件过大")) << false << "文件过大";
        QTest::newRow("422") << FakeService::failure(422, 422, QStringLiteral("无法处理")) << false << "无法处理";
    }

    void unknownOutcomeAllowsOnlyTheSameRepeat()
    {
        QFETCH(FakeReply, firstReply);
        QFETCH(bool, remembered);
        QFETCH(QString, requestError);
        EditorFixture fixture;
        int answered = 0;
        // Only the first request gets the reply of the row and later ones succeed, so a second
        // submit that fails was stopped by the editor and not by the service.
        fixture.service.on("PUT", "/api" + submissions, [&](const RecordedRequest &) {
            return ++answered == 1 ? firstReply : FakeService::envelope(flowJson("900"));
        });
        FinanceFlowEditor *editor = fixture.editor();
        QVERIFY(!runTask(editor->submit(expenseDraft())));
        QCOMPARE(editor->requestError(), std::optional<QString>(requestError));

        FinanceFlowDraft changed = expenseDraft();
        changed.title = QStringLiteral("房租二月");
        // In the 500 row the changed title is refused without a request (count stays 1), then the
        // original content goes out as request 2 and is saved. In the 400 row the changed title
        // itself is request 2.
        if (remembered) {
            QVERIFY(!runTask(editor->submit(changed)));
            QCOMPARE(editor->requestError(), std::optional<QString>(unknownOutcome));
            QCOMPARE(fixture.requestsTo("PUT", submissions).size(), 1);
            QVERIFY(runTask(editor->submit(expenseDraft())));
            QCOMPARE(fixture.requestsTo("PUT", submissions).size(), 2);
        } else {
            QVERIFY(runTask(editor->submit(changed)));
            QCOMPARE(fixture.requestsTo("PUT", submissions).size(), 2);
        }
    }

    // The body and even the file name stay the same between the two submits; only the file was
    // replaced. So the check for an identical repeat has to cover the proofs as well as the JSON.
    void unknownOutcomeRefusesChangedFiles()
    {
        EditorFixture fixture;
        int answered = 0;
        fixture.service.on("PUT", "/api" + submissions, [&](const RecordedRequest &) {
            return ++answered == 1 ? FakeService::failure(504, 504, QStringLiteral("网关超时"))
                                   : FakeService::envelope(flowJson("900"));
        });
        FinanceFlowEditor *editor = fixture.editor();
        fixture.callbacks->pick = {file("a.pdf")};
        runTask(editor->uploadProof(FinanceProofKind::payment));
        QVERIFY(!runTask(editor->submit(expenseDraft())));

        // The same body with another file in place of the first.
        editor->removeFile(FinanceProofKind::payment, editor->proofFiles(FinanceProofKind::payment).first());
        fixture.callbacks->pick = {file("a.pdf", "other bytes")};
        runTask(editor->uploadProof(FinanceProofKind::payment));
        QVERIFY(!runTask(editor->submit(expenseDraft())));
        QCOMPARE(editor->requestError(), std::optional<QString>(unknownOutcome));
        QCOMPARE(fixture.requestsTo("PUT", submissions).size(), 1);

        // Resetting the form releases the remembered submission.
        editor->resetDraft();
        QVERIFY(runTask(editor->submit(expenseDraft())));
        QCOMPARE(fixture.requestsTo("PUT", submissions).size(), 2);
    }

    // Only a text that is a well-formed id names the duplicate flow. "77" does; the number 77, an
    // object around the id and "0123" with its leading zero do not, and for them an empty string
    // stands for no duplicate expected.
    void duplicateAnswer_data()
    {
        QTest::addColumn<Json>("data");
        QTest::addColumn<QString>("duplicate");
        QTest::newRow("an id text") << Json("77") << "77";
        QTest::newRow("a number") << Json(77) << "";
        QTest::newRow("an object") << Json{{"id", "77"}} << "";
        QTest::newRow("a leading zero") << Json("0123") << "";
    }

    // A recognised duplicate fills duplicateId and leaves requestError unset; otherwise the
    // server's message is shown like that of an ordinary failure. The two are not set together.
    void duplicateAnswer()
    {
        QFETCH(Json, data);
        QFETCH(QString, duplicate);
        EditorFixture fixture;
        int answered = 0;
        fixture.service.on("PUT", "/api" + submissions, [&](const RecordedRequest &) {
            return ++answered == 1 ? FakeService::failure(409, 10019, QStringLiteral("流水重复"), data)
                                   : FakeService::envelope(flowJson("900"));
        });
        FinanceFlowEditor *editor = fixture.editor();
        QVERIFY(!runTask(editor->submit(expenseDraft())));
        if (duplicate.isEmpty()) {
            QVERIFY(!editor->duplicateId());
            QCOMPARE(editor->requestError(), std::optional<QString>(QStringLiteral("流水重复")));
        } else {
            QCOMPARE(editor->duplicateId(), std::optional<DomainId>(DomainId(duplicate)));
            QVERIFY(!editor->requestError());
        }
        // Either way the submission is released: a changed one goes out.
        FinanceFlowDraft changed = expenseDraft();
        changed.title = QStringLiteral("房租二月");
        QVERIFY(runTask(editor->submit(changed)));
        // A duplicate found by an earlier submit must not outlive the next one, or the page would
        // keep pointing to a flow that no longer matters.
        QVERIFY(!editor->duplicateId());
    }

    // The PATCH carries the update time the editor started from, so the body says which state of
    // the flow the edit is based on.
    void existingFlowIsPatchedWithItsStartingPoint()
    {
        EditorFixture fixture;
        fixture.answer("PATCH", QStringLiteral("/finance/flows/41"), flowJson("41"));
        FinanceFlowEditor *editor = fixture.editor(storedExpense());
        // A parent can have an id but no label, as 203 does, and still has to be kept.
        QCOMPARE(editor->parents(), (QList<FinanceFlowParent>{{DomainId(QStringLiteral("201")), QStringLiteral("A1")},
                                                               {DomainId(QStringLiteral("202")), QStringLiteral("退款")},
                                                               {DomainId(QStringLiteral("203")), QString()}}));
        // Stored proofs have labels numbered by their place within their kind, counted from 1, so
        // index 1 is number 2.
        QCOMPARE(editor->proofFiles(FinanceProofKind::reimbursement).at(1)->label, QStringLiteral("报销凭证 2"));
        QCOMPARE(editor->proofIds(FinanceProofKind::reimbursement), QStringLiteral("401,402"));
        FinanceFlowDraft draft = expenseDraft();
        draft.invoice = QStringLiteral("COMPLETED");
        // The draft holds proof ids as comma-separated text such as "401,402", and the body holds
        // them as an array of texts: "301" becomes ["301"].
        draft.invoiceProofIds = editor->proofIds(FinanceProofKind::invoice);
        QVERIFY(runTask(editor->submit(draft)));
        const QList<RecordedRequest> sent = fixture.requestsTo("PATCH", QStringLiteral("/finance/flows/41"));
        QCOMPARE(sent.size(), 1);
        const Json body = sent.first().json();
        QCOMPARE(dumped(body.at("expected_updated_at")), QStringLiteral(R"("2026-03-10T01:02:03.456Z")"));
        // Checks that expected_updated_at is the last key. It would sort before paid_at, so this
        // holds only while Json keeps the order of insertion and the key is appended after the
        // form's fields.
        QCOMPARE(QString::fromStdString(std::prev(body.end()).key()), QStringLiteral("expected_updated_at"));
        QCOMPARE(dumped(body.at("paid_at")), QStringLiteral(R"("2026-03-01T02:00:00.250Z")"));
        QCOMPARE(dumped(body.at("invoice_asset_ids")), QStringLiteral(R"(["301"])"));
        // An existing flow has no draft.
        QVERIFY(fixture.preferences.log().isEmpty());
    }

    // Files go up in order, one request each, and the first failure ends the run: the first gets
    // id 51, the second fails and the third is not sent. What was uploaded before the failure
    // stays in the list.
    void existingFlowUploadsOneByOne()
    {
        EditorFixture fixture;
        int uploads = 0;
        fixture.service.on("POST", QStringLiteral("/api/finance/flows/41/proofs/invoice_cert"),
                           [&](const RecordedRequest &) {
                               ++uploads;
                               return uploads == 2 ? FakeService::failure(500, 500, QStringLiteral("上传失败"))
                                                   : FakeService::envelope(Json("5" + std::to_string(uploads)));
                           });
        FinanceFlowEditor *editor = fixture.editor(storedExpense());
        fixture.callbacks->pick = {file("一.pdf"), file("二.pdf"), file("三.pdf")};
        // The task is kept and not yet waited for. A QCoro task runs up to its first suspension
        // when it is called, so the uploading state is already visible here.
        auto uploading = editor->uploadProof(FinanceProofKind::invoice);
        QVERIFY(editor->uploading());
        QCOMPARE(editor->uploadingKind(), std::optional(FinanceProofKind::invoice));
        // A submit during an upload is refused, since the ids of the files still under way could
        // not be part of its body.
        QVERIFY(!runTask(editor->submit(expenseDraft())));
        // The failed upload does not leave the task as an exception, which runTask would pass on;
        // it shows up in requestError.
        runTask(std::move(uploading));
        QCOMPARE(uploads, 2);
        QCOMPARE(editor->requestError(), std::optional<QString>(QStringLiteral("上传失败")));
        QVERIFY(!editor->uploading());
        const QList<FinanceProofFilePointer> files = editor->proofFiles(FinanceProofKind::invoice);
        // The flow came with proof 301, so the new one sits at index 1, under the name of the
        // picked file and not a numbered label.
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(1)->id, std::optional(DomainId(QStringLiteral("51"))));
        QCOMPARE(files.at(1)->label, QStringLiteral("一.pdf"));
        QCOMPARE(editor->proofIds(FinanceProofKind::invoice), QStringLiteral("301,51"));
        const RecordedRequest first = fixture.requestsTo("POST", "/finance/flows/41/proofs/invoice_cert").first();
        QCOMPARE(partsOf(first), QStringList{"file 一.pdf"});
    }

    // The answer to an upload must be the new id as text, so the number 51 counts as a broken
    // reply although the request was made. The empty file is refused before sending, hence 0
    // requests, and its reply goes unused.
    void uploadFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        QTest::newRow("id not text") << FakeService::envelope(Json(51)) << QByteArray("x") << "请联系管理员" << 1;
        QTest::newRow("empty file") << FakeService::envelope(Json("51")) << QByteArray() << "凭证文件不能为空" << 0;
    }

    void uploadFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(int, requests);
        EditorFixture fixture;
        fixture.answer("POST", QStringLiteral("/finance/flows/41/proofs/payment_cert"), reply);
        FinanceFlowEditor *editor = fixture.editor(storedExpense());
        fixture.callbacks->pick = {file("a.pdf", bytes)};
        runTask(editor->uploadProof(FinanceProofKind::payment));
        QCOMPARE(editor->requestError(), std::optional<QString>(message));
        QVERIFY(editor->proofFiles(FinanceProofKind::payment).isEmpty());
        QCOMPARE(fixture.service.requests().size(), requests);
    }

    // An error raised while picking has to reach requestError and must also end the uploading
    // state, or later submits would stay blocked.
    void pickerFailureShows()
    {
        EditorFixture fixture;
        FinanceFlowEditor *editor = fixture.editor();
        fixture.callbacks->pickFailure = QStringLiteral("请选择单个不超过 30 MB 的凭证文件");
        runTask(editor->uploadProof(FinanceProofKind::invoice));
        QCOMPARE(editor->requestError(), fixture.callbacks->pickFailure);
        QVERIFY(!editor->uploading());
    }

    // Starts from a draft with two payments: a local one that lost its content and one already
    // uploaded under id 9.
    void localKeysOfNewProofs()
    {
        EditorFixture fixture;
        fixture.storeDraft(QStringLiteral(R"({"form":{"title":"x"},"payments":[)"
                                          R"({"local_key":"0123456789abcdef0123456789abcdef","label":"a.pdf"},)"
                                          R"({"id":"9","label":"支付凭证 1"}]})"));
        FinanceFlowEditor *editor = fixture.editor();
        runTask(editor->loadDraft());
        QCOMPARE(editor->proofFiles(FinanceProofKind::payment).size(), 2);
        // a.pdf matches the label of the restored file and fills it, while b.pdf matches none and
        // is appended. Two files picked on top of two therefore give three: a.pdf, the one with id
        // 9, b.pdf.
        fixture.callbacks->pick = {file("b.pdf"), file("a.pdf")};
        runTask(editor->uploadProof(FinanceProofKind::payment));
        const QList<FinanceProofFilePointer> files = editor->proofFiles(FinanceProofKind::payment);
        QCOMPARE(files.size(), 3);
        // The restored file takes its content in place and keeps its key.
        QCOMPARE(files.at(0)->label, QStringLiteral("a.pdf"));
        QCOMPARE(files.at(0)->localKey, std::optional<QString>(QStringLiteral("0123456789abcdef0123456789abcdef")));
        QVERIFY(files.at(0)->bytes);
        QCOMPARE(files.at(2)->label, QStringLiteral("b.pdf"));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(*files.at(2)->localKey).hasMatch());
        QVERIFY(*files.at(2)->localKey != *files.at(0)->localKey);
        // The local key is also the key into the page's pending bytes, so it has to be unique
        // across files, and removing a file has to drop its entry there.
        QCOMPARE(fixture.pendingFiles->value(*files.at(2)->localKey), QByteArray("%PDF-1.7 proof"));
        // Only proofs with a server id are listed; the two local files are left out, and a kind
        // without proofs gives an empty string.
        QCOMPARE(editor->proofIds(FinanceProofKind::payment), QStringLiteral("9"));
        QCOMPARE(editor->proofIds(FinanceProofKind::invoice), QString());

        editor->removeFile(FinanceProofKind::payment, files.at(2));
        QVERIFY(!fixture.pendingFiles->contains(*files.at(2)->localKey));
        QCOMPARE(editor->proofFiles(FinanceProofKind::payment).size(), 2);
        // A removed file no longer in the list is not removed twice.
        QSignalSpy changes(editor, &DisposeGuard::changed);
        editor->removeFile(FinanceProofKind::payment, files.at(2));
        QCOMPARE(changes.count(), 0);
    }

    // Previews of stored proofs are kept for a limited time. The request count shows when one is
    // reused: 1 after two equal calls, 2 after a forced reload, 3 once the clock has moved on by
    // 61 seconds.
    void previews()
    {
        EditorFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/flows/41/invoices/301/preview"),
                       Json{{"pages", 2}, {"url", "https://files.example.com/p1.png"}});
        fixture.answer("GET", QStringLiteral("/finance/uploads/52/preview"),
                       Json{{"pages", 1}, {"url", "https://files.example.com/u.png"}});
        fixture.answer("POST", QStringLiteral("/finance/flows/41/proofs/invoice_cert"), Json("52"));
        FinanceFlowEditor *editor = fixture.editor(storedExpense());
        const FinanceProofFilePointer stored = editor->proofFiles(FinanceProofKind::invoice).first();

        const FinanceProofPreview page = runTask(editor->proofPreview(stored, 1, false));
        QCOMPARE(page.pages, qint64(2));
        runTask(editor->proofPreview(stored, 1, false));
        QCOMPARE(fixture.service.requests().size(), 1);
        QCOMPARE(fixture.service.requests().first().rawQuery, QByteArray("page=1&thumbnail=false"));
        // The last argument asks for a fresh preview even though one is held.
        runTask(editor->proofPreview(stored, 1, false, true));
        QCOMPARE(fixture.service.requests().size(), 2);
        // Moves the fixture's clock, which the age of a preview is measured by, so the test does
        // not have to wait.
        fixture.clock.advance(std::chrono::seconds(61));
        runTask(editor->proofPreview(stored, 1, false));
        QCOMPARE(fixture.service.requests().size(), 3);

        // A PDF picked during this edit is previewed as a plain upload; a
        // picture from its bytes.
        fixture.callbacks->pick = {file("新.pdf"), file("图.JPG", "jpeg bytes")};
        fixture.answer("POST", QStringLiteral("/finance/flows/41/proofs/invoice_cert"), Json("52"));
        // The stored proof stays at index 0, so the PDF is at 1 and the picture at 2. The
        // upper-case .JPG has to be recognised as a picture too.
        runTask(editor->uploadProof(FinanceProofKind::invoice));
        const QList<FinanceProofFilePointer> files = editor->proofFiles(FinanceProofKind::invoice);
        const qsizetype before = fixture.service.requests().size();
        runTask(editor->proofPreview(files.at(1), 1, true));
        QCOMPARE(fixture.service.requests().last().path, QStringLiteral("/api/finance/uploads/52/preview"));
        const FinanceProofPreview picture = runTask(editor->proofPreview(files.at(2), 1, true));
        QCOMPARE(picture.image, std::optional<QByteArray>("jpeg bytes"));
        QCOMPARE(fixture.service.requests().size(), before + 1);

        editor->dispose();
        // This very preview was loaded above and could still be held; after dispose it is refused
        // all the same.
        QCOMPARE(failureOf(dropping(editor->proofPreview(stored, 1, false))), QStringLiteral("凭证预览已关闭"));
        QCOMPARE(failureOf(dropping(editor->proofOriginal(stored))), QStringLiteral("凭证预览已关闭"));
    }

    // Fetching an original takes two requests: the first asks the flow's route for an address, the
    // second loads the file from it. The address can belong to another host, so the Authorization
    // header must not go along with the second.
    void storedOriginalIsDownloadedWithoutTheToken()
    {
        EditorFixture fixture;
        // The address points back at the fake service so that the second request is recorded too;
        // its handler below is registered by path alone, without the query.
        fixture.answer("GET", QStringLiteral("/finance/flows/41/invoices/301"),
                       Json{{"url", (fixture.service.baseUrl() + "/files/p.pdf?sig=1").toStdString()}});
        fixture.service.on("GET", QStringLiteral("/files/p.pdf"),
                           FakeReply::raw(200, QByteArrayLiteral("%PDF-1.7 stored"), "application/pdf"));
        FinanceFlowEditor *editor = fixture.editor(storedExpense());
        const PickedFile original =
            runTask(editor->proofOriginal(editor->proofFiles(FinanceProofKind::invoice).first()));
        QCOMPARE(original, file("凭证-301.pdf", QByteArrayLiteral("%PDF-1.7 stored")));
        const QList<RecordedRequest> requests = fixture.service.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.at(0).hasHeader("Authorization"));
        QVERIFY(!requests.at(1).hasHeader("Authorization"));
    }

    // Covers both kinds of local proof: index 0 comes from the draft without content, and index 1
    // was picked now under another label, so it is appended and does not fill the first. A local
    // PDF has no preview before it is uploaded, but its original comes straight from the held
    // bytes.
    void localProofsPreviewAndOriginals()
    {
        EditorFixture fixture;
        fixture.storeDraft(QStringLiteral(R"({"form":{},"invoices":[{"local_key":"k1","label":"缺.pdf"}]})"));
        FinanceFlowEditor *editor = fixture.editor();
        runTask(editor->loadDraft());
        fixture.callbacks->pick = {file("票.pdf")};
        runTask(editor->uploadProof(FinanceProofKind::invoice));
        const QList<FinanceProofFilePointer> files = editor->proofFiles(FinanceProofKind::invoice);
        QCOMPARE(failureOf(dropping(editor->proofPreview(files.at(1), 1, false))), QStringLiteral("该文档尚未上传"));
        QCOMPARE(failureOf(dropping(editor->proofOriginal(files.at(0)))), QStringLiteral("请重新选择凭证"));
        const PickedFile original = runTask(editor->proofOriginal(files.at(1)));
        QCOMPARE(original, file("票.pdf"));
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void thumbnailsLoadThreeAtATime()
    {
        EditorFixture fixture;
        // The first three answer late, the others at once: without the pool
        // a later one would finish first.
        fixture.service.on("GET", QStringLiteral("/api/finance/flows/41/invoices/*"), [](const RecordedRequest &request) {
            const FakeReply reply = FakeService::envelope(Json{{"pages", 1}, {"url", "https://files.example.com/t.png"}});
            // The path starts with a slash, so section 0 is empty and the asset id is section 6:
            // api, finance, flows, 41, invoices, then the id.
            const int asset = request.path.section(QLatin1Char('/'), 6, 6).toInt();
            return asset <= 3 ? reply.delayed(150) : reply;
        });
        FinanceFlow flow = storedExpense();
        flow.invoiceAssetIds.clear();
        for (int asset = 1; asset <= 5; ++asset)
            flow.invoiceAssetIds.append(DomainId(QString::number(asset)));
        FinanceFlowEditor *editor = fixture.editor(flow);
        // Shared with the detached tasks, so the list still exists for one that finishes after the
        // test has given up waiting.
        auto finished = std::make_shared<QList<int>>();
        // Everything is passed as a parameter because a coroutine copies its parameters into its
        // own frame, while captures would stay in the lambda object and be lost with it.
        const auto load = [](FinanceFlowEditor *owner, FinanceProofFilePointer proof, int asset,
                             std::shared_ptr<QList<int>> order) -> QCoro::Task<> {
            auto loading = owner->proofPreview(std::move(proof), 1, true);
            co_await std::move(loading);
            order->append(asset);
        };
        // All five loads are started without waiting, so the limit has to come from the editor.
        // Assets count from 1 and the list from 0.
        for (int asset = 1; asset <= 5; ++asset)
            detach(load(editor, editor->proofFiles(FinanceProofKind::invoice).at(asset - 1), asset, finished),
                   "thumbnail");
        QTRY_COMPARE(finished->size(), 5);
        // Assets 4 and 5 answer at once, so one of them would finish first if it did not have to
        // wait for a place held by 1, 2 or 3.
        QVERIFY2(finished->first() <= 3, qPrintable(QString::number(finished->first())));
        QCOMPARE(fixture.service.requests().size(), 5);
    }

    // Keywords are trimmed before their length is checked. Blank text and 129 letters give an
    // empty list without a request, while a space followed by 128 letters is sent as the 128
    // letters.
    void parentsAndRelatedFlows()
    {
        EditorFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/flows/related-options"), Json::parse(R"([
            {"id": "41", "title": "自身", "finance_type": "OUTCOME", "amount": 1},
            {"id": "201", "title": "已选", "finance_type": "OUTCOME", "amount": 1},
            {"id": "300", "title": "可选", "finance_type": "INCOME", "amount": 1, "channel_trans_no": "T3"}
        ])"));
        FinanceFlowEditor *editor = fixture.editor(storedExpense());
        QVERIFY(runTask(editor->relatedFlowOptions(QStringLiteral("   "))).isEmpty());
        QVERIFY(runTask(editor->relatedFlowOptions(QString(129, QLatin1Char('a')))).isEmpty());
        QVERIFY(fixture.service.requests().isEmpty());
        const QList<FinanceRelatedFlowOption> offered =
            runTask(editor->relatedFlowOptions(QStringLiteral(" ") + QString(128, QLatin1Char('a'))));
        // Of the three flows answered, 41 is the edited flow itself and 201 is already a parent,
        // so only 300 is offered. The editor filters the answer although exclude_id was sent as
        // well.
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().id, DomainId(QStringLiteral("300")));
        QCOMPARE(fixture.service.requests().first().query,
                 (QList<QPair<QString, QString>>{{"keyword", QString(128, QLatin1Char('a'))}, {"exclude_id", "41"}}));

        QSignalSpy changes(editor, &DisposeGuard::changed);
        // None of these four calls may change anything: a blank name, the flow itself, and 201
        // twice, since a known id counts as present under whatever name it comes.
        editor->addParent(QStringLiteral("  "));
        editor->addParent(QStringLiteral("自身"), DomainId(QStringLiteral("41")));
        editor->addParent(QStringLiteral("另一个名字"), DomainId(QStringLiteral("201")));
        editor->addParent(QStringLiteral("A1"), DomainId(QStringLiteral("201")));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(editor->parents().size(), 3);
        // A parent without an id is recognised by its trimmed name, so the second B9 is dropped.
        // The two changes counted at the end are this one addition and the removal below.
        editor->addParent(QStringLiteral(" B9 "));
        editor->addParent(QStringLiteral("B9"));
        QCOMPARE(editor->parents().size(), 4);
        QCOMPARE(editor->parents().last(), (FinanceFlowParent{std::nullopt, QStringLiteral("B9")}));
        editor->removeParent({DomainId(QStringLiteral("202")), QStringLiteral("退款")});
        QCOMPARE(editor->parents().size(), 3);
        QCOMPARE(changes.count(), 2);
    }

    // Sends 64 MiB while a timer counts its ticks. A submit that held the thread from start to end
    // would leave the count at 0, and the window would freeze for that long.
    void timerKeepsFiringWhileALargeSubmissionIsSent()
    {
        EditorFixture fixture;
        fixture.answer("PUT", submissions, flowJson("900"));
        FinanceFlowEditor *editor = fixture.editor();
        fixture.callbacks->pick = {file("大.pdf", QByteArray(64 * 1024 * 1024, 'x'))};
        runTask(editor->uploadProof(FinanceProofKind::payment));
        const TickedOutcome<bool> outcome = runCountingTicks(editor->submit(expenseDraft()));
        // The order matters: a failed QVERIFY leaves the test, so the value is only dereferenced
        // once the task is known to have finished without a failure.
        QVERIFY(outcome.outcome->done);
        QVERIFY(!outcome.outcome->failure);
        QVERIFY(*outcome.outcome->value);
        QVERIFY2(outcome.ticks > 0, "the event loop did not run while the submission was sent");
        const QList<MultipartPart> parts = fixture.requestsTo("PUT", submissions).value(0).multipart();
        // Part 0 is the JSON and part 1 the file, whose full 67108864 bytes must have arrived.
        QCOMPARE(parts.value(1).body.size(), qsizetype(64 * 1024 * 1024));
    }
};

// Supplies main and the application object that the event loop of these tests needs. The moc
// include has to follow because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(FlowEditorTest)
#include "tst_flow_editor.moc"
