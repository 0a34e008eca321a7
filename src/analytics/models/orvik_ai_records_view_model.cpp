/*
 * Loads a task's history or its content, depending on a mode fixed at construction, and checks
 * that the reply belongs to that task before keeping it. refresh() announces loading, awaits the
 * repository, then stores a result or an error and announces again. A generation counter makes a
 * newer refresh or dispose() override an older one. Sorting never changes the loaded history:
 * historyRecords() sorts a copy from the stored column and direction.
 */
#include "analytics/models/orvik_ai_records_view_model.h"

#include "analytics/data/repositories/orvik_users_repository.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"

#include <QPointer>

#include <algorithm>

namespace quorvine::analytics {

using foundation::DomainId;

namespace {

// Any column but 1 means the start time, so the default order needs no case of its own. The
// reference points into the task, which must outlive it.
const std::optional<QDateTime> &instantOf(const OrvikAiTask &task, int column)
{
    return column == 1 ? task.finishedAt : task.createdAt;
}

} // namespace

OrvikAiRecordsViewModel::OrvikAiRecordsViewModel(std::shared_ptr<OrvikUsersRepository> repository, DomainId userId,
                                                 DomainId avatarId, OrvikAiTask task, bool canRead, bool historyMode,
                                                 QObject *parent)
    : DisposeGuard(parent)
    , _repository(std::move(repository))
    , _userId(std::move(userId))
    , _avatarId(std::move(avatarId))
    , _task(std::move(task))
    , _canRead(canRead)
    , _historyMode(historyMode)
{
}

QCoro::Task<> OrvikAiRecordsViewModel::refresh()
{
    if (disposed())
        co_return;
    const QPointer<OrvikAiRecordsViewModel> self(this);
    const int generation = ++_generation;
    _loading = true;
    _error.reset();
    notifyListeners();

    // Keeps the repository alive until the await ends, even if the view model goes first.
    const std::shared_ptr<OrvikUsersRepository> repository = _repository;
    std::optional<QString> failure;
    try {
        // Thrown inside the try, so that a missing permission ends up in _error and clears
        // _loading the same way as a failed read.
        if (!_canRead)
            throw foundation::ApiFailure(QStringLiteral("当前角色没有Orvik用户查看权限"));
        if (_historyMode) {
            OrvikAiTaskHistory history = co_await repository->aiTaskHistory(_userId, _avatarId, _task.id);
            // Has to come before the check, which compares the reply with members of this object.
            if (!self)
                co_return;
            // Checked before it is stored: a reply for another task throws, and the previous
            // history stays beside the error.
            checkHistory(history);
            if (generation == _generation && !disposed())
                _history = std::move(history);
        } else {
            OrvikAiTaskContent content = co_await repository->aiTaskContent(_userId, _avatarId, _task.id);
            if (!self)
                co_return;
            checkContent(content);
            if (generation == _generation && !disposed())
                _content = std::move(content);
        }
    } catch (const std::exception &caught) {
        failure = foundation::failureMessage(caught);
    }
    // An outdated refresh must not clear _loading, because the newer one is still running and will
    // do so itself. This also covers a read that threw after the view model was destroyed.
    if (!self || generation != _generation || disposed())
        co_return;
    if (failure)
        _error = failure;
    _loading = false;
    notifyListeners();
}

void OrvikAiRecordsViewModel::checkHistory(const OrvikAiTaskHistory &history) const
{
    // The task needs a subject id of its own here; without one no history is accepted. The
    // analysis id of the reply is compared with _avatarId.
    bool belongs = history.analysisId == _avatarId && history.taskCode == _task.taskCode &&
                   history.subjectType == _task.subjectType && _task.subjectId &&
                   history.subjectId == *_task.subjectId;
    // One foreign record refuses the whole history. An empty list adds no condition, so the head
    // alone decides.
    for (const OrvikAiTask &record : history.records) {
        belongs = belongs && record.taskCode == _task.taskCode && record.subjectType == _task.subjectType &&
                  record.subjectId == _task.subjectId;
    }
    if (!belongs)
        throw foundation::FormatFailure(QStringLiteral("历史记录与所选任务不一致"));
}

void OrvikAiRecordsViewModel::checkContent(const OrvikAiTaskContent &content) const
{
    const OrvikAiTask &task = content.task;
    bool belongs = task.id == _task.id && task.taskCode == _task.taskCode && task.subjectType == _task.subjectType &&
                   task.subjectId == _task.subjectId;
    // A named call must be one of the task's own calls; without a call id, matching the task is
    // enough.
    if (content.callId) {
        belongs = belongs && std::any_of(task.calls.begin(), task.calls.end(),
                                         [&](const OrvikAiCall &call) { return call.id == *content.callId; });
    }
    if (!belongs)
        throw foundation::FormatFailure(QStringLiteral("内容记录与所选任务或调用不一致"));
}

QList<OrvikAiTask> OrvikAiRecordsViewModel::historyRecords() const
{
    if (!_history)
        return {};
    QList<OrvikAiTask> records = _history->records;
    // With no column chosen this is the start time, and _sortAscending is false then, which gives
    // newest first.
    const int column = _sortColumn.value_or(0);
    const bool ascending = _sortAscending;
    std::stable_sort(records.begin(), records.end(), [column, ascending](const OrvikAiTask &a, const OrvikAiTask &b) {
        const std::optional<QDateTime> &left = instantOf(a, column);
        const std::optional<QDateTime> &right = instantOf(b, column);
        // Decided before the direction is looked at, so records without an instant stay at the
        // end. For 09:00, none and 10:00, ascending gives 09:00, 10:00, none and descending gives
        // 10:00, 09:00, none.
        if (left.has_value() != right.has_value())
            return left.has_value();
        if (left && *left != *right)
            return ascending ? *left < *right : *right < *left;
        // Reached when the instants are equal or both missing; the ids follow the chosen direction
        // as well, so ties turn round with the rest.
        return ascending ? a.id < b.id : b.id < a.id;
    });
    return records;
}

void OrvikAiRecordsViewModel::sortHistory(int column, std::optional<bool> ascending)
{
    if (disposed() || !_historyMode || _loading || (column != 0 && column != 1))
        return;
    if (!ascending) {
        // The direction is reset along with the column, since historyRecords() still applies it to
        // the default order.
        _sortColumn.reset();
        _sortAscending = false;
    } else {
        _sortColumn = column;
        _sortAscending = *ascending;
    }
    notifyListeners();
}

void OrvikAiRecordsViewModel::dispose()
{
    // Outdates a refresh that is still waiting, so its reply is neither stored nor announced.
    ++_generation;
    DisposeGuard::dispose();
}

} // namespace quorvine::analytics
