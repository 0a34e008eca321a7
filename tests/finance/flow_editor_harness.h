/*
 * Gives flow editors an outside world that the test controls. The lambdas handed to an editor
 * share one EditorCallbacks, so a test can change an answer or read a counter after the editor was
 * built. Drafts go through the base fixture's draft store into its preferences, where storedDraft
 * and storeDraft reach the same entry by its key. The fixture owns the editors it returns and
 * disposes of them when the test ends.
 */
#pragma once

// Flow editors over the finance screen fixture: callbacks a test steers
// (permission, the page's saved callback, the attachment picker) and the
// flows and drafts they edit.

#include "finance/data/finance_flow.h"
#include "finance/finance_screen_fixture.h"
#include "finance/models/flows/finance_flow_editor.h"
#include "foundation/api_failure.h"

#include <QSignalSpy>

#include <memory>

namespace quorvine::testing {

//! What the editor's callbacks answer and saw.
struct EditorCallbacks
{
    //! Answers the n-th permission question (from 1); true when empty.
    std::function<bool(int)> canWrite;
    // Also the number passed to canWrite: a function returning n < 2 grants the first question and
    // refuses the later ones.
    int permissionQuestions = 0;
    int savedCalls = 0;
    bool savedFails = false;
    QList<foundation::PickedFile> pick;
    std::optional<QString> pickFailure;
};

// The pointer is taken by value so that the coroutine frame holds its own share and does not
// depend on the lambda that started it.
inline QCoro::Task<> editorSaved(std::shared_ptr<EditorCallbacks> callbacks)
{
    // Counted before the throw, so a refresh that fails counts as a call too.
    ++callbacks->savedCalls;
    if (callbacks->savedFails)
        throw foundation::ApiFailure(QStringLiteral("刷新失败"));
    // Makes this a coroutine although it awaits nothing. An ApiFailure thrown above is therefore
    // kept in the task and reaches whoever awaits it, not the plain call.
    co_return;
}

inline QCoro::Task<QList<foundation::PickedFile>> editorPick(std::shared_ptr<EditorCallbacks> callbacks)
{
    // A set failure wins over the files in `pick`; an empty `pick` without a failure returns an
    // empty list.
    if (callbacks->pickFailure)
        throw foundation::ApiFailure(*callbacks->pickFailure);
    co_return callbacks->pick;
}

// Reports success without writing anything or looking at the name and bytes.
inline QCoro::Task<bool> editorSaveFile(QString, QByteArray)
{
    co_return true;
}

//! A clean Alipay expense as the dialog hands it over.
inline finance::FinanceFlowDraft expenseDraft()
{
    // Values are in the dialog's form, not the service's: the amount is the text 12.50 where
    // storedExpense has 1250 cents, and 10:00:00 is that flow's 02:00 UTC at an offset of eight
    // hours.
    finance::FinanceFlowDraft draft;
    draft.recordType = QStringLiteral("OUTCOME");
    draft.category = QStringLiteral("RENT");
    draft.channel = QStringLiteral("ALIPAY");
    draft.title = QStringLiteral("房租");
    draft.amount = QStringLiteral("12.50");
    draft.paidAt = QStringLiteral("2026-03-01 10:00:00");
    draft.payerId = QStringLiteral("2088001");
    draft.payeeName = QStringLiteral("房东");
    return draft;
}

//! Flow 41 as stored: an Alipay expense with two parents, one invoice proof
//! and two reimbursement proofs.
inline finance::FinanceFlow storedExpense()
{
    // The record holds awkward values on purpose of coverage: id 202 is listed in parent_ids and
    // also as a child, one transaction number is padded and one is empty, and the times carry
    // milliseconds.
    return finance::FinanceFlow::fromJson(foundation::Json::parse(R"({
        "id": "41", "tenant_id": "3", "finance_type": "OUTCOME", "category_code": "RENT", "payment_channel": "ALIPAY",
        "title": "房租", "amount": 1250, "payer_id": "2088001", "payee_name": "房东",
        "reimbursement_status": "", "tax_status": "", "invoice_status": "COMPLETED",
        "paid_at": "2026-03-01T02:00:00.250Z", "updated_at": "2026-03-10T01:02:03.456Z",
        "created_at": "2026-03-01T02:00:01Z",
        "parent_ids": ["201", "202", "203"], "parent_transaction_nos": [" A1 ", ""],
        "children": [{"id": "202", "title": "退款", "finance_type": "INCOME", "amount": 100,
                      "paid_at": "2026-03-02T00:00:00Z"}],
        "payment_asset_ids": [], "invoice_asset_ids": ["301"], "reimbursement_asset_ids": ["401", "402"]
    })"));
}

//! The form of the dialog: the given pairs after the title.
inline finance::FinanceDraftForm draftForm(const QString &title = QString(),
                                           const finance::FinanceDraftForm &more = {})
{
    // `more` is appended, not merged, so a key that is already among these five pairs would appear
    // twice.
    finance::FinanceDraftForm form{{QStringLiteral("title"), title},
                                   {QStringLiteral("amount"), QString()},
                                   {QStringLiteral("paid_at"), QString()},
                                   {QStringLiteral("record_type"), QStringLiteral("OUTCOME")},
                                   {QStringLiteral("channel"), QString()}};
    form.append(more);
    return form;
}

struct EditorFixture : FinanceScreenFixture
{
    std::shared_ptr<EditorCallbacks> callbacks = std::make_shared<EditorCallbacks>();
    // One table for all editors of the fixture, so bytes left by one editor can be seen by the
    // next.
    finance::FinancePendingFiles pendingFiles = std::make_shared<QHash<QString, QByteArray>>();
    QList<finance::FinanceFlowEditor *> editors;

    ~EditorFixture()
    {
        // This body runs before the base fixture's members are destroyed, so the editors go while
        // the repository, draft store, scheduler and clock they point to still exist.
        for (finance::FinanceFlowEditor *editor : std::as_const(editors)) {
            editor->dispose();
            delete editor;
        }
    }

    finance::FinanceFlowEditor *editor(std::optional<finance::FinanceFlow> original = std::nullopt,
                                       const QString &side = QStringLiteral("OUTCOME"))
    {
        finance::FinanceFlowEditorOptions options;
        options.repository = &repository;
        // A member cannot be captured by value directly, hence the local copy. Assigning a new
        // object to `callbacks` later does not reach editors that already exist.
        const std::shared_ptr<EditorCallbacks> seen = callbacks;
        options.onSaved = [seen] { return editorSaved(seen); };
        options.canWrite = [seen] {
            ++seen->permissionQuestions;
            return !seen->canWrite || seen->canWrite(seen->permissionQuestions);
        };
        options.pendingFiles = pendingFiles;
        // storedDraft and storeDraft spell this scope out in their keys; change all three
        // together.
        options.draftScope = QStringLiteral("9.7");
        options.draftStore = &drafts;
        // Must come before the next line, which moves `original` away. With an original, `side` is
        // ignored.
        options.recordType = original ? original->recordType : side;
        options.original = std::move(original);
        options.pickAttachments = [seen] { return editorPick(seen); };
        options.saveFile = &editorSaveFile;
        options.scheduler = &scheduler;
        options.clock = &clock;
        editors.append(new finance::FinanceFlowEditor(std::move(options)));
        return editors.last();
    }

    //! The stored draft text of `side`, or none.
    std::optional<QString> storedDraft(const QString &side = QStringLiteral("OUTCOME"))
    {
        const QString key = draftPreference(QStringLiteral("9.7.new-") + side);
        if (!preferences.contains(key))
            return std::nullopt;
        // An entry holding an empty text is returned as an empty text, which differs from the
        // "none" above.
        return preferences.value(key).toString();
    }

    // Goes around the draft store, so a test can plant text of any shape, malformed drafts
    // included.
    void storeDraft(const QString &text, const QString &side = QStringLiteral("OUTCOME"))
    {
        preferences.set(draftPreference(QStringLiteral("9.7.new-") + side), text);
    }

    //! The store operations so far, as "read", "write" and "remove".
    QStringList draftOperations() const
    {
        // A log entry starts with its operation, so the part before the first space is kept:
        // "write some.key" gives "write".
        QStringList operations;
        for (const QString &entry : preferences.log())
            operations.append(entry.section(QLatin1Char(' '), 0, 0));
        return operations;
    }
};

} // namespace quorvine::testing
