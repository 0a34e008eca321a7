/*
 * Drives a statement import from choosing files to showing the result. Chosen files become a plan
 * and a payload; the upload looks for duplicates, has overwriting confirmed, opens a job, sends
 * the payload and polls until the job ends, while service events move the counters in between.
 * Choosing, uploading, cancelling and disposing each raise a generation number, and a coroutine
 * that finds its own number outdated after a wait stops without touching the state. The job id
 * outlives a failed attempt, so that a second upload can resume the same job and a cancel can
 * still name it.
 */
#include "finance/models/finance_import_view_model.h"

#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/import/finance_import_progress.h"
#include "finance/models/import/finance_import_reading.h"
#include "finance/models/import/finance_import_template.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace quorvine::finance {

using foundation::ApiFailure;
using foundation::DomainId;
using foundation::Json;
using foundation::PickedFile;

namespace {

const QString kUploading = QStringLiteral("UPLOADING");
const QString kReady = QStringLiteral("READY");
const QString kRunning = QStringLiteral("RUNNING");
const QString kStopping = QStringLiteral("STOPPING");
const QString kDone = QStringLiteral("DONE");
const QString kFailed = QStringLiteral("FAILED");
const QString kCancelled = QStringLiteral("CANCELLED");
const QString kUnknown = QStringLiteral("UNKNOWN");

const QString kReconnecting = QStringLiteral("正在重新连接，恢复后将更新导入进度");
const QString kNoStagingSpace = QStringLiteral("服务器导入暂存空间不足");
const QString kEnded = QStringLiteral("导入已终止");
const QString kStopUnconfirmed = QStringLiteral("正在确认终止结果，请重试");
const QString kSessionLost = QStringLiteral("导入会话已失效，请核对流水后再决定是否重新导入");

//! Unreachable service or a server fault: worth trying again.
bool retryable(const ApiFailure &failure)
{
    // A failure without a status counts as 0, so unless it is offline it is final; 500 and 503 are
    // tried again, 404 is not.
    return failure.offline() || failure.status().value_or(0) >= 500;
}

} // namespace

FinanceImportViewModel::FinanceImportViewModel(FinanceImportServices services, QObject *parent)
    : DisposeGuard(parent)
    , _services(std::move(services))
{
}

FinanceImportViewModel::~FinanceImportViewModel() = default;

bool FinanceImportViewModel::allowed() const
{
    // Without a `canImport` callback the import is permitted; the callback is asked again on each
    // call, so a permission lost midway also ends running work.
    return !disposed() && (!_services.canImport || _services.canImport());
}

bool FinanceImportViewModel::active(int generation) const
{
    // The test made after the waits: false once the model is disposed, the permission is gone or a
    // newer action has begun.
    return allowed() && generation == _generation;
}

bool FinanceImportViewModel::canChoose() const
{
    // A job kept from a failed upload blocks a new choice, since the plan in memory must stay the
    // one that job was opened with.
    return allowed() && (_stage == FinanceImportStage::Idle || _stage == FinanceImportStage::Selected) && !_picking
           && !_jobId;
}

bool FinanceImportViewModel::canUpload() const
{
    return allowed() && !_picking && _stage == FinanceImportStage::Selected && _payload.has_value();
}

bool FinanceImportViewModel::canDismissBeforeUpload() const
{
    // The stage alone is not enough: after a failed upload it is Selected again while the job may
    // still be open on the service.
    return !_jobId
           && (_stage == FinanceImportStage::Idle || _stage == FinanceImportStage::Reading
               || _stage == FinanceImportStage::Checking || _stage == FinanceImportStage::Selected);
}

bool FinanceImportViewModel::requiresStopConfirmation() const
{
    // True while importing, and also in Selected when a job is still held.
    return !canDismissBeforeUpload() && _stage != FinanceImportStage::Stopping && _stage != FinanceImportStage::Done;
}

void FinanceImportViewModel::setError(std::optional<QString> error)
{
    _error = std::move(error);
}

QCoro::Task<> FinanceImportViewModel::choose()
{
    if (!canChoose())
        co_return;
    // The object can be deleted while a coroutine is suspended, so `self` is tested before any
    // member is touched after a wait.
    const QPointer<FinanceImportViewModel> self(this);
    const int generation = ++_generation;
    _picking = true;
    notify();

    QList<PickedFile> files;
    std::exception_ptr pickFailure;
    try {
        auto picking = _services.pickFiles();
        files = co_await std::move(picking);
    } catch (...) {
        pickFailure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared even when the generation is outdated, because the file dialog has closed either way
    // and would otherwise block later choices.
    _picking = false;
    if (pickFailure)
        setError(foundation::failureMessage(pickFailure));
    notify();
    // Closing the dialog without a file ends here, before anything is reset, so an earlier
    // selection remains usable.
    if (pickFailure || files.isEmpty() || !active(generation))
        co_return;

    // From here on the earlier selection is gone; a failed read ends in Idle with nothing to
    // upload.
    _payload.reset();
    _stage = FinanceImportStage::Reading;
    QStringList names;
    _fileOrder.clear();
    for (qsizetype i = 0; i < files.size(); ++i) {
        names.append(files.at(i).name);
        // Remembers the position of each file by name for sorting the overwrite list; if two files
        // share a name, the later position holds.
        _fileOrder.insert(files.at(i).name, int(i));
    }
    _fileNames = names.join(QStringLiteral("、"));
    _plan.reset();
    _error.reset();
    _rowsDone = _created = _replaced = 0;
    _skippedRows.clear();
    _skippedLabels.clear();
    _unlinkedRows.clear();
    _unlinkedLabels.clear();
    notify();

    std::exception_ptr readFailure;
    bool stored = false;
    try {
        auto reading = readFiles(std::move(files), generation);
        stored = co_await std::move(reading);
    } catch (...) {
        readFailure = std::current_exception();
    }
    // An outdated run leaves the stage alone, as it now belongs to whatever replaced this run.
    if (!self || !active(generation))
        co_return;
    if (readFailure) {
        _stage = FinanceImportStage::Idle;
        setError(foundation::failureMessage(readFailure));
        notify();
        co_return;
    }
    if (!stored)
        co_return;
    _stage = FinanceImportStage::Selected;
    notify();
}

// Loads the category codes, has the files read against them and stores plan and payload together.
// True means both are stored; false means nothing was changed.
QCoro::Task<bool> FinanceImportViewModel::readFiles(QList<PickedFile> files, int generation)
{
    const QPointer<FinanceImportViewModel> self(this);
    auto loading = _services.categories(false);
    const FinanceCategoryTree tree = co_await std::move(loading);
    if (!self || !active(generation))
        co_return false;
    QSet<QString> codes;
    for (const FinanceCategory &category : tree.categories())
        codes.insert(category.code);
    const QDateTime now = _services.clock->now().toUTC();
    // The reading can ask through this whether its result is still wanted. It holds the guarded
    // pointer, so calling it after the model is gone gives false.
    std::function<bool()> isCurrent = [self, generation] { return self && self->active(generation); };
    auto reading = readImportFiles(_services.repository, std::move(files), std::move(codes), now, std::move(isCurrent));
    std::optional<FinanceImportPreparation> result = co_await std::move(reading);
    if (!self || !active(generation) || !result)
        co_return false;
    _plan = std::move(result->plan);
    _payload = std::move(result->payload);
    co_return true;
}

// Orders the entries to be overwritten as the user sees them, by chosen file and then by row. With
// a.xlsx chosen before b.xlsx, entry 4 in row 9 of a.xlsx comes before entry 7 in row 2 of b.xlsx.
// The sort is stable, so equal places keep ascending entry order.
QList<qint64> FinanceImportViewModel::sortedReplacements(const QMap<qint64, DomainId> &replacements) const
{
    QList<qint64> indexes = replacements.keys();
    const FinanceImportPlan &plan = *_plan;
    const auto fileRank = [&](qint64 index) {
        // An index past the end of the list ranks as the first file instead of reading out of
        // range; `row` does the same with 0.
        if (index >= plan.entryFiles.size())
            return 0;
        return _fileOrder.value(plan.entryFiles.at(index), 0);
    };
    const auto row = [&](qint64 index) { return index < plan.entries.size() ? plan.entries.at(index).row : 0; };
    std::stable_sort(indexes.begin(), indexes.end(), [&](qint64 left, qint64 right) {
        const int leftFile = fileRank(left);
        const int rightFile = fileRank(right);
        if (leftFile != rightFile)
            return leftFile < rightFile;
        return row(left) < row(right);
    });
    return indexes;
}

// Asks the service in chunks which entries already exist and maps their plan index to the stored
// id. The plan is taken by value, so it lives as long as the coroutine. When the run is outdated
// the map may be partial, which is why the caller checks the generation before using it.
QCoro::Task<QMap<qint64, DomainId>> FinanceImportViewModel::checkDuplicates(FinanceImportPlan plan, int generation)
{
    const QPointer<FinanceImportViewModel> self(this);
    QMap<qint64, DomainId> found;
    const qsizetype count = plan.entries.size();
    for (qsizetype start = 0; start < count; start += kDuplicateChunk) {
        if (!self || !active(generation))
            break;
        QList<qint64> candidates;
        QList<Json> keys;
        const qsizetype end = std::min(count, start + kDuplicateChunk);
        for (qsizetype index = start; index < end; ++index) {
            const FinanceImportEntry &entry = plan.entries.at(index);
            // Entries without a key, and those with statement rows, are not asked about, so they
            // do not appear in the overwrite question.
            if (!entry.dedupeKey || entry.statementRows)
                continue;
            candidates.append(index);
            keys.append(Json{{"dedupe_key", entry.dedupeKey->toStdString()}});
        }
        if (candidates.isEmpty())
            continue;
        auto asking = _services.repository->importMatches(std::move(keys));
        const QList<std::optional<DomainId>> matches = co_await std::move(asking);
        if (!self)
            break;
        // Answers follow `candidates`, not the plan: if entry 1 was skipped, candidates are 0 and
        // 2, and the second answer belongs to entry 2. If fewer answers arrive, the remaining
        // entries count as new.
        for (qsizetype i = 0; i < candidates.size() && i < matches.size(); ++i) {
            if (matches.at(i))
                found.insert(candidates.at(i), *matches.at(i));
        }
    }
    co_return found;
}

QCoro::Task<> FinanceImportViewModel::upload(ConfirmOverwrite confirm)
{
    if (!canUpload())
        co_return;
    const QPointer<FinanceImportViewModel> self(this);
    // A job left from an earlier attempt is resumed: its counters stay, and the duplicate check,
    // the question and the opening are skipped below.
    if (!_jobId) {
        _proofsDone = 0;
        _rowsDone = 0;
        _proofsTotal = _payload->proofCount;
    }
    _uploadPercent = 0;
    const int generation = ++_generation;
    _stage = _jobId ? FinanceImportStage::Importing : FinanceImportStage::Checking;
    _error.reset();
    notify();
    // Working copies for the whole attempt, independent of later changes to the members.
    const FinanceImportPlan plan = *_plan;
    const QByteArray bytes = _payload->bytes;

    // The exception is carried out of the handler because co_await is not allowed inside a catch
    // block, and the recovery below may have to wait for a cancel.
    std::exception_ptr failure;
    try {
        QMap<qint64, DomainId> replacements;
        if (!_jobId) {
            auto checking = checkDuplicates(plan, generation);
            replacements = co_await std::move(checking);
            if (!self || !active(generation))
                co_return;
            if (!replacements.isEmpty()) {
                const QList<qint64> indexes = sortedReplacements(replacements);
                auto asking = confirm(indexes);
                const bool answer = co_await std::move(asking);
                if (!self || !active(generation))
                    co_return;
                // Declining opens no job; the selection stays ready for another try.
                if (!answer) {
                    _stage = FinanceImportStage::Selected;
                    notify();
                    co_return;
                }
            }
            _stage = FinanceImportStage::Importing;
            notify();
        }

        const bool existed = _jobId.has_value();
        std::optional<DomainId> id = _jobId;
        if (!id) {
            auto asking = _services.repository->newId();
            id = co_await std::move(asking);
            if (!self || !active(generation))
                co_return;
        }
        // Stored before the job is opened, so a cancel or dispose during that request already
        // knows which id to stop.
        _jobId = id;

        FinanceImportStatus status;
        if (!existed) {
            auto opening = _services.repository->openImport(*id, plan.entries.size(), replacements, plan.fromTemplate);
            status = co_await std::move(opening);
        } else {
            auto reading = _services.repository->importStatus(*id);
            status = co_await std::move(reading);
        }
        if (!self || !active(generation))
            co_return;

        // A resumed job that is past this state already holds the payload, so the bytes are not
        // sent again.
        if (status.state == kUploading) {
            auto sending = sendPayload(*id, bytes, generation);
            std::optional<FinanceImportStatus> after = co_await std::move(sending);
            if (!self || !active(generation))
                co_return;
            if (after)
                status = std::move(*after);
        }
        if (status.state == kUploading || status.state == kReady || status.state == kRunning)
            _uploadPercent = 100;
        // Marks the payload as delivered. If the service later no longer knows the job, `cancel`
        // uses this to tell a lost session from a job that never began.
        _handedOver = true;
        notify();

        auto running = run(*id, generation, std::move(status));
        co_await std::move(running);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    if (!self || !active(generation))
        co_return;
    // `finish` sets Done before it awaits the refresh, so a failure in this stage comes from the
    // refresh. The result stays on show and the caller gets the exception.
    if (_stage == FinanceImportStage::Done)
        std::rethrow_exception(failure);
    std::optional<int> status;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &api) {
        status = api.status();
    } catch (...) {
    }
    // On these two answers the id is dropped without a cancel request, and the next upload opens a
    // new job.
    if (status == 404 || status == 507) {
        forgetJob();
    } else if ((status == 400 || status == 409 || status == 413 || status == 422) && _jobId) {
        // A refused job is stopped on the service before the selection is offered again. `cancel`
        // raises the generation itself, so the test afterwards uses its answer and not `active`.
        // When it answers false, the stage and error it left are kept.
        auto cancelling = cancel();
        const bool cancelled = co_await std::move(cancelling);
        if (!self || !cancelled)
            co_return;
    }
    // Other failures, such as a dropped connection, keep the job id, and the next upload resumes
    // that job.
    _stage = FinanceImportStage::Selected;
    setError(status == 507 ? kNoStagingSpace : foundation::failureMessage(failure));
    notify();
}

// Sends the payload and returns the state to go on with. A dropped connection is not taken as a
// failure until the service has been asked whether the payload arrived.
QCoro::Task<FinanceImportStatus> FinanceImportViewModel::sendPayload(DomainId id, QByteArray bytes, int generation)
{
    const QPointer<FinanceImportViewModel> self(this);
    const qint64 size = bytes.size();
    // Turns sent bytes into a whole percentage: 512 of 2048 gives 25. Clamping keeps the value
    // within 0 to 100, and the size test prevents a division by zero. A report that comes after
    // the stage or generation has changed is dropped.
    FinanceApiService::Progress progress = [self, generation, size](qint64 sent) {
        if (!self || !self->active(generation) || self->_stage != FinanceImportStage::Importing || size <= 0)
            return;
        self->advanceUpload(int(std::clamp<qint64>(sent, 0, size) * 100 / size));
    };
    std::optional<ApiFailure> uploadFailure;
    std::exception_ptr original;
    try {
        auto sending = _services.repository->uploadImport(id, std::move(bytes), std::move(progress));
        co_await std::move(sending);
    } catch (const ApiFailure &failure) {
        uploadFailure = failure;
        original = std::current_exception();
    }
    FinanceImportStatus status;
    // This state is set locally, not read from the service; it makes `run` start the job straight
    // away.
    status.state = kReady;
    if (!uploadFailure) {
        // A clean transfer: the caller goes on to run the job.
        co_return status;
    }
    // A real answer from the service is final; only an offline failure leaves open what arrived.
    if (!self || !active(generation) || !uploadFailure->offline())
        std::rethrow_exception(original);
    // The connection dropped: the service may hold the whole payload already.
    std::optional<FinanceImportStatus> after;
    try {
        auto reading = _services.repository->importStatus(id);
        after = co_await std::move(reading);
    } catch (const ApiFailure &) {
    }
    // If the question fails too, or the job still waits for its payload, the first failure is the
    // one reported.
    if (!after || after->state == kUploading)
        std::rethrow_exception(original);
    co_return *after;
}

// Follows a job until it ends: starts it if needed, waits, reads the state and goes round again
// with that. It returns quietly when outdated, hands a finished job to `finish` and throws for a
// failed or cancelled one.
QCoro::Task<> FinanceImportViewModel::run(DomainId id, int generation, FinanceImportStatus status)
{
    const QPointer<FinanceImportViewModel> self(this);
    while (self && active(generation)) {
        if (status.state == kDone) {
            auto finishing = finish(std::move(status));
            co_await std::move(finishing);
            co_return;
        }
        if (status.state == kFailed || status.state == kCancelled) {
            _rowsDone = 0;
            // The id is dropped before the throw, so the handler in `upload` finds no job to
            // cancel and just shows the message.
            forgetJob();
            throw ApiFailure(status.message.value_or(kEnded));
        }
        advanceSnapshot(status);

        bool pollNow = false;
        if (status.state == kUploading || status.state == kReady) {
            std::optional<FinanceImportStatus> started;
            try {
                auto starting = _services.repository->runImport(id);
                started = co_await std::move(starting);
            } catch (const ApiFailure &failure) {
                if (!self)
                    co_return;
                if (!retryable(failure))
                    throw;
                // The start request may have got through although its answer was lost, so the
                // state is read at once, without the usual delay.
                pollNow = true;
            }
            if (!self)
                co_return;
            if (started) {
                status = std::move(*started);
                // The answer to the start is judged first, so a job that is already done does not
                // wait for a poll.
                continue;
            }
        }
        if (!pollNow) {
            auto waiting = _services.scheduler->delay(kPollInterval);
            co_await std::move(waiting);
            if (!self)
                co_return;
        }

        std::optional<FinanceImportStatus> polled;
        // Retries without a limit while the service is unreachable or faulty; a new generation, a
        // lost permission or a final failure ends the loop.
        while (!polled) {
            if (!self || !active(generation))
                co_return;
            bool reconnecting = false;
            try {
                auto reading = _services.repository->importStatus(id);
                polled = co_await std::move(reading);
            } catch (const ApiFailure &failure) {
                if (!self || !active(generation))
                    co_return;
                if (!retryable(failure))
                    throw;
                reconnecting = true;
            }
            if (!self || !active(generation))
                co_return;
            // The wait stands outside the handler, where co_await is allowed.
            if (reconnecting) {
                setError(kReconnecting);
                notify();
                auto waiting = _services.scheduler->delay(kPollInterval);
                co_await std::move(waiting);
                if (!self)
                    co_return;
            }
        }
        // The reconnecting message goes away with the first answer that arrives.
        if (_error) {
            _error.reset();
            notify();
        }
        status = std::move(*polled);
    }
}

// Takes over the result of a completed job. All checks come before the first change, so a
// malformed result leaves counters, job and stage as they were.
QCoro::Task<> FinanceImportViewModel::finish(FinanceImportStatus status)
{
    if (!status.result)
        throw foundation::FormatFailure(QStringLiteral("接口字段 result 必须为对象"));
    const FinanceImportResult &result = *status.result;
    const FinanceImportPlan &plan = *_plan;
    const qint64 entries = plan.entries.size();
    // Indexes come from the service: one outside the plan fails the whole
    // result before anything changes.
    for (const QList<qint64> *list : {&result.duplicates, &result.replaced, &result.unlinked}) {
        for (qint64 index : *list) {
            if (index < 0 || index >= entries)
                throw foundation::FormatFailure(QStringLiteral("导入结果行号超出范围"));
        }
    }
    _created = result.created;
    _replaced = result.replaced.size();
    // Sets the full count even if the last progress report stopped short of it.
    _rowsDone = entries;
    _skippedRows.clear();
    _skippedLabels.clear();
    _unlinkedRows.clear();
    _unlinkedLabels.clear();
    for (qint64 index : result.duplicates) {
        // Row numbers and labels are filled side by side, so the same position in both lists means
        // the same entry.
        _skippedRows.append(plan.entries.at(index).row);
        _skippedLabels.append(plan.entryRow(index));
    }
    for (qint64 index : result.unlinked) {
        _unlinkedRows.append(plan.entries.at(index).row);
        _unlinkedLabels.append(plan.entryRow(index));
    }
    // Dropping the job first keeps a later dispose from cancelling an import that is already
    // complete.
    forgetJob();
    _error.reset();
    _payload.reset();
    _stage = FinanceImportStage::Done;
    notify();
    // The page is refreshed only if flows were written: 0 created and 2 replaced refresh it, a
    // file of nothing but duplicates does not.
    if (_created + _replaced > 0 && _services.onUpdated) {
        auto updating = _services.onUpdated(false);
        co_await std::move(updating);
    }
}

void FinanceImportViewModel::forgetJob()
{
    // The two belong together: the delivery mark says something about this id alone.
    _jobId.reset();
    _handedOver = false;
}

// Stops the current work and its job. True means no job is left to stop, and the caller sets the
// next stage; false means the job had finished, its end is unconfirmed, its session was lost or
// another action took over.
QCoro::Task<bool> FinanceImportViewModel::cancel()
{
    const QPointer<FinanceImportViewModel> self(this);
    // Raised before anything else, so a running upload or poll drops out at its next check.
    const int generation = ++_generation;
    if (!_jobId)
        co_return true;
    _stage = FinanceImportStage::Stopping;
    _error.reset();
    notify();
    const DomainId id = *_jobId;

    std::exception_ptr failure;
    try {
        auto cancelling = _services.repository->cancelImport(id);
        FinanceImportStatus status = co_await std::move(cancelling);
        if (!self)
            co_return false;
        int polls = 0;
        while (allowed() && _generation == generation && status.state == kStopping) {
            // The limit bounds the wait for a job that keeps reporting STOPPING. The throw is
            // caught below, which shows the message and keeps the job id, so stopping can be tried
            // again.
            if (polls == kStopPollLimit)
                throw ApiFailure(kStopUnconfirmed);
            ++polls;
            auto waiting = _services.scheduler->delay(kStopPollInterval);
            co_await std::move(waiting);
            if (!self || !active(generation))
                co_return false;
            auto reading = _services.repository->importStatus(id);
            status = co_await std::move(reading);
            if (!self)
                co_return false;
        }
        if (!active(generation))
            co_return false;
        // The job completed before the stop took effect, so its result is shown instead.
        if (status.state == kDone) {
            auto finishing = finish(std::move(status));
            co_await std::move(finishing);
            co_return false;
        }
        if (status.state == kCancelled || status.state == kFailed) {
            forgetJob();
            co_return true;
        }
        if (status.state == kUnknown) {
            // Read before `forgetJob` clears it. An unknown job whose payload was not delivered
            // counts as stopped; after delivery, rows may have been written, so the user is told
            // to check the flows.
            const bool delivered = _handedOver;
            forgetJob();
            if (!delivered)
                co_return true;
            _stage = FinanceImportStage::Selected;
            setError(status.message.value_or(kSessionLost));
            notify();
            co_return false;
        }
        throw ApiFailure(kStopUnconfirmed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    // The page refresh after a result shown is the caller's to report.
    if (_stage == FinanceImportStage::Done)
        std::rethrow_exception(failure);
    if (active(generation)) {
        setError(foundation::failureMessage(failure));
        notify();
    }
    co_return false;
}

QCoro::Task<> FinanceImportViewModel::downloadTemplate()
{
    // Allowed only in stages without running work. No generation is raised, so a download leaves
    // the current selection intact, and the later checks ask for permission rather than for a run.
    if (!(_stage == FinanceImportStage::Idle || _stage == FinanceImportStage::Selected
          || _stage == FinanceImportStage::Done)
        || !allowed())
        co_return;
    const QPointer<FinanceImportViewModel> self(this);
    std::exception_ptr failure;
    try {
        auto loading = _services.categories(false);
        const FinanceCategoryTree tree = co_await std::move(loading);
        if (!self || !allowed())
            co_return;
        QStringList codes;
        for (const FinanceCategory &category : tree.categories())
            codes.append(category.code);
        QByteArray bytes = financeImportTemplate(codes);
        auto saving = _services.saveFile(QString::fromUtf8(kTemplateName), std::move(bytes));
        co_await std::move(saving);
        if (!self)
            co_return;
        _error.reset();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        setError(foundation::failureMessage(failure));
    notify();
}

void FinanceImportViewModel::dispose()
{
    if (disposed())
        return;
    // Makes running coroutines outdated before the job is given up, so none of them acts on the
    // answer to the cancel.
    ++_generation;
    disconnect(_subscription);
    // Nobody waits for this request; it is sent detached because the model is going away.
    if (_jobId && _services.repository)
        foundation::detach(_services.repository->cancelImport(*_jobId), "finance import cancel on close");
    DisposeGuard::dispose();
}

void FinanceImportViewModel::onEvent(const foundation::SseEvent &event)
{
    if (!allowed() || !_jobId || _stage != FinanceImportStage::Importing)
        return;
    // For this event the position is read from the service, which fills in progress that may have
    // been missed.
    if (event.type() == QLatin1String("ready")) {
        foundation::detach(restorePosition(*_jobId, _generation), "finance import position");
        return;
    }
    const std::optional<FinanceImportProgress> progress = FinanceImportProgress::of(event, _jobId->value());
    if (!progress)
        return;
    if (progress->kind == FinanceImportProgress::Kind::Proofs)
        advanceProofs(progress->position, progress->total);
    else if (_plan && progress->total == _plan->entries.size())
        advance(progress->position);
}

QCoro::Task<> FinanceImportViewModel::restorePosition(DomainId id, int generation)
{
    const QPointer<FinanceImportViewModel> self(this);
    try {
        auto reading = _services.repository->importStatus(id);
        const FinanceImportStatus status = co_await std::move(reading);
        // The stage is tested again because the import can end or be stopped while the answer is
        // on its way.
        if (self && active(generation) && _stage == FinanceImportStage::Importing)
            advanceSnapshot(status);
    } catch (const ApiFailure &) {
        // The next poll brings the position anyway.
    }
}

void FinanceImportViewModel::advance(qint64 position)
{
    // Rows only move forward, since events and polls can arrive out of order: with 40 of 120 done,
    // 35 and 121 are both ignored.
    if (!_plan || position <= _rowsDone || position > _plan->entries.size())
        return;
    _rowsDone = position;
    notify();
}

void FinanceImportViewModel::advanceProofs(qint64 position, qint64 total)
{
    if (total <= 0 || position < _proofsDone || position > total)
        return;
    // A known total is kept, and reports with another total are dropped. At 3 of 8, a report of 5
    // of 8 moves on, 5 of 9 is ignored and 3 of 8 sends no notification. With no total known yet,
    // the first valid report sets it, even at position 0.
    if (_proofsTotal == 0 || (total == _proofsTotal && position != _proofsDone)) {
        _proofsTotal = total;
        _proofsDone = position;
        notify();
    }
}

void FinanceImportViewModel::advanceSnapshot(const FinanceImportStatus &status)
{
    advance(status.position);
    advanceProofs(status.proofPosition, status.proofTotal);
}

void FinanceImportViewModel::advanceUpload(int percent)
{
    // Notifies once per whole percent, however often the transfer reports, and a resent payload
    // cannot move the value back within one attempt.
    if (percent <= _uploadPercent)
        return;
    _uploadPercent = percent;
    notify();
}

} // namespace quorvine::finance
