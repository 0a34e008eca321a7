/*
 * Runs the finance import view model against scripted HTTP replies, recorded page callbacks and
 * fake time. A test fills ImportCallbacks and the ReplyScripts, starts work through choose() or a
 * Started task, moves it on with emitEvent() and advanceWhenWaiting(), and reads the outcome from
 * the recorded state and sent(). Callbacks and scripts are held by shared_ptr, because coroutines
 * and routes keep using them while the test changes them. The harness destructor ends the work in
 * a fixed order before its members go.
 */
#pragma once

#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_service_fixture.h"
#include "finance/import_sheets.h"
#include "finance/models/finance_import_view_model.h"
#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/events/event_stream.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"

#include <QObject>
#include <QTest>

#include <chrono>
#include <memory>

namespace quorvine::testing {

//! Stands in for the session: whatever a test emits reaches the view model.
class ImportEventSource final : public foundation::EventStream
{
public:
    void listen() override {}
    void cancel() override {}
};

//! What the page callbacks saw, shared with the running callbacks.
struct ImportCallbacks
{
    QList<foundation::PickedFile> pick;
    std::optional<QString> pickFailure;
    bool canImport = true;
    int updates = 0;
    std::optional<QString> updateFailure;
    QStringList saved;
    bool saveCancelled = false;
    int pickCount = 0;
    //! While set, the category load waits for it (the reading stage stays up).
    std::optional<foundation::AsyncCompletion<void>> categoriesGate;
};

// The shared_ptr is copied into the coroutine frame, so the state lives as long as the pick does.
// The count rises before the failure check, so failed picks are counted, and the list is copied
// out, so a second pick returns the same files.
inline QCoro::Task<QList<foundation::PickedFile>> pickedFiles(std::shared_ptr<ImportCallbacks> callbacks)
{
    ++callbacks->pickCount;
    if (callbacks->pickFailure)
        throw foundation::ApiFailure(*callbacks->pickFailure);
    co_return callbacks->pick;
}

inline QCoro::Task<> pageUpdated(std::shared_ptr<ImportCallbacks> callbacks)
{
    ++callbacks->updates;
    if (callbacks->updateFailure)
        throw foundation::ApiFailure(*callbacks->updateFailure);
    // This co_return makes the function a coroutine, so the throw above is stored in the returned
    // task and surfaces where it is awaited, not at the call.
    co_return;
}

inline QCoro::Task<bool> savedFile(std::shared_ptr<ImportCallbacks> callbacks, QString name, QByteArray bytes)
{
    if (callbacks->saveCancelled)
        co_return false;
    // An xlsx file is a ZIP archive, and those start with "PK". Saving such bytes as a.xlsx
    // records "a.xlsx xlsx"; a cancelled save records nothing.
    callbacks->saved.append(QStringLiteral("%1 %2").arg(name).arg(bytes.startsWith("PK") ? "xlsx" : "other"));
    co_return true;
}

inline QCoro::Task<finance::FinanceCategoryTree> noCategories(std::shared_ptr<ImportCallbacks> callbacks)
{
    if (callbacks->categoriesGate) {
        auto waiting = callbacks->categoriesGate->wait();
        co_await std::move(waiting);
    }
    co_return finance::FinanceCategoryTree();
}

//! A CSV file of the header and rows (no cell holds a comma or a quote).
inline foundation::PickedFile csvImportFile(const QString &name, const QList<QMap<QString, QString>> &rows)
{
    const QStringList headers = legacyHeaders();
    QStringList lines{headers.join(QLatin1Char(','))};
    for (const auto &row : rows) {
        QStringList cells;
        for (const QString &header : headers)
            cells.append(row.value(header));
        lines.append(cells.join(QLatin1Char(',')));
    }
    return {name, lines.join(QLatin1Char('\n')).toUtf8()};
}

//! `count` clean rows with the trade numbers <prefix>1 … <prefix>count.
inline foundation::PickedFile csvOfRows(const QString &name, int count, const QString &prefix = QStringLiteral("T"))
{
    // Numbering restarts at 1 on each call, so two files with the same prefix share trade numbers.
    // A count of 0 leaves just the header line.
    QList<QMap<QString, QString>> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(legacyIncome(prefix + QString::number(i)));
    return csvImportFile(name, rows);
}

inline foundation::Json jobStatus(const char *state, qint64 position = 0, const foundation::Json &extra = {})
{
    foundation::Json status{{"state", state}, {"position", position}};
    // Keys in `extra` win over the two arguments, so a "position" there replaces the one set
    // above. The default is null and is skipped.
    if (extra.is_object())
        for (auto item = extra.begin(); item != extra.end(); ++item)
            status[item.key()] = item.value();
    return status;
}

//! Replies taken one by one; the last one repeats.
struct ReplyScript
{
    QList<FakeReply> replies;
    int served = 0;

    FakeReply next()
    {
        ++served;
        if (replies.isEmpty())
            return FakeService::failure(404, 404, QStringLiteral("导入任务不存在"));
        // Keeping the last reply lets a poll repeat without end: [A, B] gives A, B, B, B. `served`
        // still counts every call, including those answered with the 404.
        return replies.size() > 1 ? replies.takeFirst() : replies.first();
    }
};

//! The fake service with the import job routes of job 900, a fake scheduler
//! and clock, and one view model over them.
struct ImportHarness
{
    FinanceServiceFixture fixture;
    // This lambda has no co_return, so it is a plain function: calling it throws at once instead
    // of returning a failed task.
    finance::RemoteFinanceRepository repository{fixture.client, [](QString, QString) -> QCoro::Task<foundation::PickedFile> {
                                                    throw foundation::ApiFailure(QStringLiteral("不下载"));
                                                }};
    FakeScheduler scheduler;
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)};
    ImportEventSource events;
    std::shared_ptr<ImportCallbacks> callbacks = std::make_shared<ImportCallbacks>();
    std::shared_ptr<ReplyScript> open = std::make_shared<ReplyScript>();
    std::shared_ptr<ReplyScript> payload = std::make_shared<ReplyScript>();
    std::shared_ptr<ReplyScript> run = std::make_shared<ReplyScript>();
    std::shared_ptr<ReplyScript> status = std::make_shared<ReplyScript>();
    std::shared_ptr<ReplyScript> cancel = std::make_shared<ReplyScript>();
    //! Trade numbers the check reports as existing, with their flow ids.
    QMap<QString, QString> existing;
    QPointer<finance::FinanceImportViewModel> model;

    ImportHarness()
    {
        FakeService &service = fixture.service;
        service.on("POST", QStringLiteral("/api/finance/flows/id"), FakeService::envelope(foundation::Json("900")));
        service.on("POST", QStringLiteral("/api/finance/flows/import/check"), [this](const RecordedRequest &request) {
            foundation::Json matches = foundation::Json::array();
            const foundation::Json body = request.json();
            for (const foundation::Json &row : body.at("rows")) {
                const QString key = QString::fromStdString(row.at("dedupe_key").get<std::string>());
                QString found;
                // The colon pins the whole last part of the key: with "T1" in `existing`, a key
                // ending in ":T1" matches but ":T11" and ":AT1" do not. Each row gets one entry,
                // null when unmatched, so the answer keeps the rows' order.
                for (auto entry = existing.cbegin(); entry != existing.cend(); ++entry)
                    if (key.endsWith(QLatin1Char(':') + entry.key()))
                        found = entry.value();
                matches.push_back(found.isEmpty() ? foundation::Json() : foundation::Json(found.toStdString()));
            }
            return FakeService::envelope(matches);
        });
        const auto scripted = [](std::shared_ptr<ReplyScript> script) {
            return [script](const RecordedRequest &) { return script->next(); };
        };
        service.on("PUT", QStringLiteral("/api/finance/imports/900"), scripted(open));
        service.on("PUT", QStringLiteral("/api/finance/imports/900/payload"), scripted(payload));
        service.on("POST", QStringLiteral("/api/finance/imports/900/run"), scripted(run));
        service.on("GET", QStringLiteral("/api/finance/imports/900"), scripted(status));
        service.on("DELETE", QStringLiteral("/api/finance/imports/900"), scripted(cancel));
        // `status` is given no reply, so reading job 900 answers 404 until a test fills that
        // script.
        open->replies = {FakeService::envelope(jobStatus("UPLOADING"))};
        payload->replies = {FakeService::envelope()};
        run->replies = {FakeService::envelope(jobStatus("RUNNING"))};
        cancel->replies = {FakeService::envelope(jobStatus("CANCELLED"))};

        finance::FinanceImportServices services;
        services.repository = &repository;
        // The lambdas capture this copy and not `this`, so a callback that is still running does
        // not reach into a destroyed harness.
        const auto shared = callbacks;
        services.onUpdated = [shared](bool) { return pageUpdated(shared); };
        services.canImport = [shared] { return shared->canImport; };
        services.categories = [shared](bool) { return noCategories(shared); };
        services.pickFiles = [shared] { return pickedFiles(shared); };
        services.saveFile = [shared](QString name, QByteArray bytes) {
            return savedFile(shared, std::move(name), std::move(bytes));
        };
        services.scheduler = &scheduler;
        services.clock = &clock;
        model = new finance::FinanceImportViewModel(&events, std::move(services));
    }

    ~ImportHarness()
    {
        // A category load held at the gate can go on only once the gate is completed, so this
        // comes before the disposal and the timer loop.
        if (callbacks->categoriesGate)
            callbacks->categoriesGate->complete();
        if (model)
            model->dispose();
        // Let every waiting step see the disposal and end, so no frame is left.
        for (int i = 0; i < 50 && scheduler.pendingCount() > 0; ++i)
            scheduler.advance(std::chrono::seconds(2));
        QCoreApplication::processEvents();
        // The model was given pointers to the repository, scheduler, clock and events, so it is
        // deleted before those members are.
        delete model.data();
    }

    //! Picks `files` and waits for the plan.
    void choose(QList<foundation::PickedFile> files)
    {
        callbacks->pick = std::move(files);
        runTask(model->choose());
    }

    void emitEvent(const char *name, const foundation::Json &data)
    {
        emit events.eventReceived(foundation::SseEvent(QString::fromLatin1(name), data));
    }

    //! Waits until a timer is pending, then lets `step` pass.
    bool advanceWhenWaiting(std::chrono::milliseconds step)
    {
        // Waits up to 10 real seconds with the event loop running, so pending work can reach its
        // next timer; `step` is fake time. False means no timer appeared and no time passed.
        if (!QTest::qWaitFor([this] { return scheduler.pendingCount() > 0; }, 10000))
            return false;
        scheduler.advance(step);
        return true;
    }

    QStringList sent()
    {
        QStringList lines;
        for (const RecordedRequest &request : fixture.service.takeRequests())
            lines.append(QString::fromLatin1(request.method + ' ') + request.path);
        return lines;
    }
};

//! A task left running while the test drives the fakes.
template<typename T>
struct Started
{
    std::shared_ptr<detail::TaskOutcome<T>> outcome = std::make_shared<detail::TaskOutcome<T>>();

    explicit Started(QCoro::Task<T> task) { detail::collect(std::move(task), outcome); }
    bool done() const { return outcome->done; }
};

} // namespace quorvine::testing

// Must stand at global scope, since it specialises a Qt template; it lets a QVariant, and so a
// test data column, hold Json.
Q_DECLARE_METATYPE(quorvine::foundation::Json)
