// Gallery page of the batch import dialog: the stages an operator passes
// through, each reached by driving the view model against the fake service.

#include "gallery_registry.h"

#include "finance/finance_import_harness.h"
#include "finance/ui/finance_import_dialog.h"
#include "finance/ui/run_finance_import.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::testing;
using quorvine::finance::FinanceImportDialog;
using quorvine::finance::FinanceImportStage;
using quorvine::foundation::Json;

namespace {

using namespace std::chrono_literals;

//! The harness lives as long as the sample window.
class GalleryImport : public QObject
{
public:
    using QObject::QObject;
    // Held by value, so destroying this object destroys the harness too. openSample() makes it a
    // child of the window, which is what keeps the pointers in Sample valid.
    ImportHarness h;
};

// Plain pointers that own nothing. All three go stale when the window is deleted, since the
// harness and the dialog both live below it.
struct Sample
{
    QWidget *window;
    ImportHarness *h;
    FinanceImportDialog *dialog;
};

// Waits for a condition on the view model or the dialog. All waits on this page share one
// description.
void settle(const std::function<bool()> &done)
{
    settleSample(done, "an import state");
}

// Clicks only a visible button. If none has the key, nothing happens here, and the caller's next
// settle() is the step that depends on the click.
void press(QWidget *root, const QString &key)
{
    if (auto *button = visibleByKey<QAbstractButton>(root, key))
        button->click();
}

// Builds a window with the dialog already open and no file chosen. The window is returned without
// being shown, and the harness inside it can still be given other replies before the next step.
Sample openSample()
{
    auto *window = new QWidget;
    window->setFixedSize(760, 640);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new quorvine::foundation::RootNavigator(window);
    layout->addWidget(navigator);
    auto *home = new QWidget;
    navigator->setHome(home);
    auto *state = new GalleryImport(window);
    new quorvine::foundation::AppToastHost(window, state->h.scheduler);
    // Detached because the flow lasts as long as the dialog, while this function has to return.
    // The lookup below does not wait, so it relies on the dialog being put up before the task
    // first suspends.
    quorvine::foundation::detach(quorvine::finance::runFinanceImport(home, state->h.model), "gallery import");
    return {window, &state->h, byKey<FinanceImportDialog>(window, QStringLiteral("finance-import-dialog"))};
}

// Plays the file picker's answer and returns once the files have been read, whether or not their
// rows were valid.
void pick(Sample &s, QList<quorvine::foundation::PickedFile> files)
{
    s.h->callbacks->pick = std::move(files);
    ImportHarness *h = s.h;
    quorvine::foundation::detach(h->model->choose(), "gallery import choose");
    // Both conditions are needed: the stage is also not Reading before reading has begun, so the
    // stage alone could end the wait while the picker is still open.
    settle([h] { return h->model->stage() != FinanceImportStage::Reading && !h->model->picking(); });
}

void upload(Sample &s)
{
    press(s.window, QStringLiteral("finance-import-upload"));
}

// Brings an import of `rows` rows to the point where something waits on the fake scheduler.
// Nothing here advances that scheduler, so the sample stays there for the caller to build on.
Sample running(int rows)
{
    Sample s = openSample();
    pick(s, {csvOfRows(QStringLiteral("三月流水.csv"), rows)});
    upload(s);
    ImportHarness *h = s.h;
    settle([h] { return h->scheduler.pendingCount() > 0; });
    return s;
}

} // namespace

QUORVINE_GALLERY_PAGE(finance_import)
{
    page.add("finance-import-dialog", "idle", [] { return openSample().window; });
    page.add("finance-import-dialog", "reading", [] {
        Sample s = openSample();
        // Closing the gate before choose() holds the dialog in Reading. pick() cannot be used
        // here, because it waits for that very stage to end.
        s.h->callbacks->categoriesGate.emplace();
        s.h->callbacks->pick = {csvOfRows(QStringLiteral("三月流水.csv"), 3)};
        ImportHarness *h = s.h;
        quorvine::foundation::detach(h->model->choose(), "gallery import choose");
        settle([h] { return h->model->stage() == FinanceImportStage::Reading; });
        return s.window;
    });
    page.add("finance-import-dialog", "row-errors-of-two-files", [] {
        Sample s = openSample();
        // A legacy row with its channel replaced and its amount emptied. The first file mixes it
        // with a good row and the second holds nothing else, so errors come from both files.
        const auto bad = with(legacyIncome(), {{"支付渠道", "现金"}, {"金额(元)", ""}});
        pick(s, {csvImportFile(QStringLiteral("一月流水.csv"), {legacyIncome(), bad}),
                 csvImportFile(QStringLiteral("二月流水.csv"), {bad})});
        return s.window;
    });
    page.add("finance-import-dialog", "overwrite-prompt", [] {
        Sample s = openSample();
        // Fills `existing` with T1 as 101 up to T12 as 112, one entry for each of the twelve rows
        // picked below.
        for (int i = 1; i <= 12; ++i)
            s.h->existing.insert(QStringLiteral("T%1").arg(i), QStringLiteral("%1").arg(100 + i));
        pick(s, {csvOfRows(QStringLiteral("三月流水.csv"), 12)});
        // The dialog asks only while it is on screen.
        s.window->show();
        upload(s);
        FinanceImportDialog *dialog = s.dialog;
        settle([dialog] { return dialog->overwritePending(); });
        return s.window;
    });
    page.add("finance-import-dialog", "uploading", [] {
        Sample s = openSample();
        // The replies must be in place before upload() runs. The job opens as UPLOADING and the
        // payload request stays unanswered, so the import cannot move past this stage.
        s.h->open->replies = {FakeService::envelope(jobStatus("UPLOADING"))};
        s.h->payload->replies = {FakeReply::never()};
        s.h->fixture.service.on("POST", QStringLiteral("/api/finance/flows/id"), FakeReply::never());
        pick(s, {csvOfRows(QStringLiteral("三月流水.csv"), 3)});
        upload(s);
        ImportHarness *h = s.h;
        settle([h] { return h->model->stage() == FinanceImportStage::Importing; });
        return s.window;
    });
    page.add("finance-import-dialog", "processing", [] {
        Sample s = openSample();
        s.h->payload->replies = {FakeReply::never()};
        pick(s, {csvOfRows(QStringLiteral("三月流水.csv"), 3)});
        upload(s);
        ImportHarness *h = s.h;
        // The payload reply never comes, so 100 percent means everything was sent while the answer
        // is still awaited.
        settle([h] { return h->model->uploadPercent() == 100; });
        return s.window;
    });
    page.add("finance-import-dialog", "handed-over", [] {
        Sample s = running(3);
        // Both events carry job id 900 and are sent only after running() has returned, when the
        // import is under way. Rows stand at 1 of 3 and proofs at 1 of 4.
        s.h->emitEvent("finance.import.progress", Json{{"jobId", "900"}, {"position", 1}, {"total", 3}});
        s.h->emitEvent("finance.import.proof.progress", Json{{"jobId", "900"}, {"position", 1}, {"total", 4}});
        return s.window;
    });
    page.add("finance-import-dialog", "stopping", [] {
        Sample s = running(3);
        // With the cancel request unanswered, the model stays in Stopping instead of going on to
        // its final stage.
        s.h->cancel->replies = {FakeReply::never()};
        ImportHarness *h = s.h;
        quorvine::foundation::detach(h->model->cancel(), "gallery import cancel");
        settle([h] { return h->model->stage() == FinanceImportStage::Stopping; });
        return s.window;
    });
    page.add("finance-import-dialog", "done-with-skipped-and-unlinked", [] {
        Sample s = openSample();
        // The run's answer is already DONE, for the same five rows as the file, with three created
        // and one entry each under duplicates and unlinked.
        s.h->run->replies = {FakeService::envelope(jobStatus(
            "DONE", 5,
            Json{{"result", Json{{"created", 3}, {"duplicates", Json::array({1})}, {"unlinked", Json::array({3})}}}}))};
        pick(s, {csvOfRows(QStringLiteral("三月流水.csv"), 5)});
        upload(s);
        ImportHarness *h = s.h;
        settle([h] { return h->model->stage() == FinanceImportStage::Done; });
        return s.window;
    });
    page.add("finance-import-dialog", "stop-confirmation", [] {
        Sample s = running(3);
        // Closing during a running import asks first. The sample ends at that question, with
        // nothing confirmed.
        press(s.window, QStringLiteral("finance-import-close"));
        QWidget *window = s.window;
        settle([window] { return visibleByKey(window, QStringLiteral("finance-import-stop-confirmation")) != nullptr; });
        return s.window;
    });
}
