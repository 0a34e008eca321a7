/*
 * Loads the AI avatars of one user with their tasks, submits reruns and polls until accepted
 * reruns have finished. An operation takes a new generation, sets the loading flags, notifies,
 * awaits the repository and commits only if its generation is still the current one. Details are
 * read through a cache keyed by avatar id and reach the shown state through commitDetail(). After
 * an await or a notification a QPointer tells whether the view model still exists, because either
 * may end with it deleted.
 */
#include "analytics/models/orvik_user_ai_view_model.h"

#include "analytics/data/repositories/orvik_users_repository.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"

#include <QPointer>

#include <algorithm>

namespace quorvine::analytics {

using foundation::ApiFailure;
using foundation::DomainId;
using foundation::FormatFailure;

namespace {

// The pointer form of dynamic_cast gives null for other exception types, so a failure that is no
// ApiFailure counts as not being a 404.
bool isNotFound(const std::exception &failure)
{
    const auto *api = dynamic_cast<const ApiFailure *>(&failure);
    return api && api->status() == 404;
}

// Wraps a detail already at hand in a task, the form in which the cache takes its loader's result.
// The parameter is by value, so the coroutine frame holds its own copy.
QCoro::Task<OrvikAiAvatarDetail> readyDetail(OrvikAiAvatarDetail detail)
{
    co_return detail;
}

} // namespace

OrvikUserAiViewModel::OrvikUserAiViewModel(std::shared_ptr<OrvikUsersRepository> repository, DomainId userId,
                                           bool canRead, bool canWrite, foundation::Scheduler &scheduler,
                                           const foundation::Clock *clock, QObject *parent)
    : DisposeGuard(parent)
    , _repository(std::move(repository))
    , _userId(std::move(userId))
    , _canRead(canRead)
    , _canWrite(canWrite)
    , _scheduler(scheduler)
    , _cache({cacheAge, cacheEntries, clock})
{
}

OrvikUserAiViewModel::~OrvikUserAiViewModel()
{
    // The timer's callback captures `this`, so it must not fire once the object is gone.
    _statusTimer.cancel();
}

// Compares the exact text: an empty or unfamiliar status counts as still running.
bool OrvikUserAiViewModel::isTerminal(const QString &status)
{
    return status == QLatin1String("SUCCEEDED") || status == QLatin1String("DEAD");
}

QCoro::Task<> OrvikUserAiViewModel::refresh()
{
    return load(false);
}

QCoro::Task<> OrvikUserAiViewModel::loadHistory()
{
    // Does nothing in history mode, where refresh() already reads the whole list.
    if (_historyMode || !idle() || !_detail)
        co_return;
    auto step = load(true);
    co_await std::move(step);
}

QCoro::Task<> OrvikUserAiViewModel::load(bool history)
{
    // A load during a rerun would take the generation away from submit(), which then returns
    // before clearing _rerunningTaskId and leaves idle() false for good.
    if (!_canRead || disposed() || _rerunningTaskId)
        co_return;
    const QPointer<OrvikUserAiViewModel> self(this);
    // Opening the history keeps the cached details; refreshHistory() drops the one entry it has to
    // read again.
    if (!history)
        _cache.clear();
    cancelStatusCheck();
    const int generation = ++_generation;
    // Once history mode is on, a plain refresh stays in it.
    const bool mode = history || _historyMode;
    _loadingHistory = mode;
    _loadingDetail = !mode;
    _error.reset();
    notifyListeners();
    if (!self)
        co_return;

    std::optional<QString> failure;
    try {
        if (mode) {
            auto step = refreshHistory(generation, history);
            co_await std::move(step);
        } else {
            auto step = refreshDetail(generation);
            co_await std::move(step);
        }
    } catch (const std::exception &caught) {
        failure = foundation::failureMessage(caught);
    }
    if (!self)
        co_return;
    // A superseded load keeps its failure to itself, so it cannot put an error over the newer
    // load's state.
    if (failure && isCurrent(generation))
        _error = failure;
    // Comes before the status check, because scheduleStatusCheck() refuses while a loading flag is
    // set. It also notifies, hence the second look at `self`.
    finish(generation);
    if (self && isCurrent(generation))
        scheduleStatusCheck(true);
}

// Reads the selected avatar first, if there is one, and falls through to the latest avatar when
// the service answers 404 for it. Other failures go up to load().
QCoro::Task<> OrvikUserAiViewModel::refreshDetail(int generation)
{
    const QPointer<OrvikUserAiViewModel> self(this);
    if (_selectedAvatarId) {
        const DomainId selected = *_selectedAvatarId;
        bool notFound = false;
        try {
            auto read = fetchDetail(selected);
            OrvikAiAvatarDetail detail = co_await std::move(read);
            if (self && isCurrent(generation))
                commitDetail(std::move(detail));
            co_return;
        } catch (const std::exception &failure) {
            // With the view model gone, isCurrent() would read a destroyed object. The failure is
            // passed on to load(), which drops it for the same reason.
            if (!self)
                throw;
            // The selected analysis is gone on the service: the latest one
            // is shown instead.
            notFound = isNotFound(failure) && isCurrent(generation);
            if (!notFound)
                throw;
        }
    }
    // The local copy keeps the repository alive through the await even if the view model is
    // destroyed meanwhile.
    const std::shared_ptr<OrvikUsersRepository> repository = _repository;
    auto readLatest = repository->latestAiAvatar(_userId);
    std::optional<OrvikAiAvatarDetail> latest = co_await std::move(readLatest);
    if (!self || !isCurrent(generation))
        co_return;
    if (latest) {
        // Through the cache's own read: a fresh entry of that avatar wins.
        const DomainId id = latest->avatar.id;
        OrvikAiAvatarDetail loaded = *latest;
        auto kept = _cache.read([loaded] { return readyDetail(loaded); }, id,
                                [this](const OrvikAiAvatarDetail &detail) { return cacheable(detail); });
        latest = co_await std::move(kept);
        if (!self || !isCurrent(generation))
            co_return;
    }
    // In latest mode the list holds one avatar or none. It is set before commitDetail(), which
    // writes the detail's avatar into the matching list entry.
    _avatars = latest ? AvatarList{latest->avatar} : AvatarList{};
    _selectedAvatarId = latest ? std::optional(latest->avatar.id) : std::nullopt;
    commitDetail(std::move(latest));
}

// Reads the whole list, picks the selected avatar if it is still listed or else the first, and
// gets its detail. List, selection and detail are replaced together at the end, so a failure on
// the way leaves what is shown as it was.
QCoro::Task<> OrvikUserAiViewModel::refreshHistory(int generation, bool history)
{
    const QPointer<OrvikUserAiViewModel> self(this);
    auto read = readHistory(generation);
    std::optional<AvatarList> list = co_await std::move(read);
    if (!self || !list || !isCurrent(generation))
        co_return;
    std::optional<OrvikAiAvatar> avatar;
    for (const OrvikAiAvatar &candidate : *list) {
        if (candidate.id == _selectedAvatarId) {
            avatar = candidate;
            break;
        }
    }
    if (!avatar && !list->isEmpty())
        avatar = list->first();

    std::optional<OrvikAiAvatarDetail> detail;
    if (avatar) {
        // The shown detail is reused only when the history is being opened, the avatar is the same
        // and its missing-content flag has not changed. A refresh reads the detail again.
        if (history && avatar->id == _selectedAvatarId && _detail &&
            avatar->hasMissingAiContent == _detail->avatar.hasMissingAiContent) {
            detail = _detail;
        } else {
            // The list is complete and only the detail is outstanding, so the loading flags change
            // over before the second request.
            _loadingHistory = false;
            _loadingDetail = true;
            notifyListeners();
            if (!self)
                co_return;
            // Opening the history has not cleared the cache, so without this the fetch could
            // answer with the entry just found outdated.
            _cache.invalidate(avatar->id);
            auto fetch = fetchDetail(avatar->id);
            detail = co_await std::move(fetch);
            if (!self || !isCurrent(generation))
                co_return;
        }
    }
    // An empty list falls back to latest mode and, through the empty detail, clears the selection.
    _historyMode = !list->isEmpty();
    _avatars = std::move(*list);
    _selectedAvatarId = avatar ? std::optional(avatar->id) : std::nullopt;
    commitDetail(std::move(detail));
}

// Collects the pages in service order, skipping ids already seen, and compares the count with the
// total at the end. With a total of 150 in pages of 100, a second page that repeats one avatar of
// the first leaves 149 and fails as a changed list. None means superseded, not failed.
QCoro::Task<std::optional<OrvikUserAiViewModel::AvatarList>> OrvikUserAiViewModel::readHistory(int generation)
{
    const QPointer<OrvikUserAiViewModel> self(this);
    const std::shared_ptr<OrvikUsersRepository> repository = _repository;
    const DomainId userId = _userId;
    AvatarList ordered;
    QSet<DomainId> seen;
    for (qint64 number = 1;; ++number) {
        auto read = repository->aiAvatars(userId, number);
        OrvikAiAvatarsPage page = co_await std::move(read);
        if (!self || !isCurrent(generation))
            co_return std::nullopt;
        if (page.current != number || page.pageSize < 1 || page.pageSize > avatarPageSize || page.total < 0 ||
            page.total > maximumAvatars || page.data.size() > page.pageSize)
            throw FormatFailure(QStringLiteral("头像列表分页响应无效"));
        for (const OrvikAiAvatar &avatar : page.data) {
            if (seen.contains(avatar.id))
                continue;
            seen.insert(avatar.id);
            ordered.append(avatar);
        }
        if (number * page.pageSize >= page.total) {
            if (ordered.size() != page.total)
                throw FormatFailure(QStringLiteral("头像列表已变化，请重试"));
            co_return ordered;
        }
        // Without this, empty pages would be asked for until page number times page size reached
        // the total, up to 10000 requests at a page size of 1.
        if (page.data.isEmpty())
            throw FormatFailure(QStringLiteral("头像列表尚未读取完整，请刷新后重试"));
    }
}

// The loader captures copies and calls a static method, so a running request does not touch the
// view model.
QCoro::Task<OrvikAiAvatarDetail> OrvikUserAiViewModel::fetchDetail(const DomainId &avatarId)
{
    const std::shared_ptr<OrvikUsersRepository> repository = _repository;
    const DomainId userId = _userId;
    const DomainId id = avatarId;
    // The retention test runs only while the cache (a member) lives.
    return _cache.read([repository, userId, id] { return readDetail(repository, userId, id); }, id,
                       [this](const OrvikAiAvatarDetail &detail) { return cacheable(detail); });
}

QCoro::Task<OrvikAiAvatarDetail> OrvikUserAiViewModel::readDetail(std::shared_ptr<OrvikUsersRepository> repository,
                                                                  DomainId userId, DomainId avatarId)
{
    auto read = repository->aiAvatarDetail(userId, avatarId);
    OrvikAiAvatarDetail detail = co_await std::move(read);
    // Checked inside the loader, so a reply for another avatar fails the read instead of being
    // handed over under this avatar's key.
    if (detail.avatar.id != avatarId)
        throw FormatFailure(QStringLiteral("头像明细与所选头像不一致"));
    co_return detail;
}

// Keeps a detail only when it can no longer change by itself: it has tasks, their latest attempts
// are finished and no accepted rerun is open. The status checks read through the same cache, so a
// detail kept earlier would answer them with old statuses.
bool OrvikUserAiViewModel::cacheable(const OrvikAiAvatarDetail &detail) const
{
    if (detail.tasks.isEmpty())
        return false;
    const bool settled = std::all_of(detail.tasks.begin(), detail.tasks.end(),
                                     [](const OrvikAiTask &task) { return isTerminal(task.attemptStatus); });
    return settled && !hasAcceptedRerunOf(detail.avatar.id);
}

// None clears the shown detail but leaves the list and the accepted reruns alone.
void OrvikUserAiViewModel::commitDetail(std::optional<OrvikAiAvatarDetail> detail)
{
    _detail = std::move(detail);
    if (!_detail)
        return;
    for (OrvikAiAvatar &avatar : _avatars) {
        if (avatar.id == _detail->avatar.id)
            avatar = _detail->avatar;
    }
    // An accepted rerun's id may turn up as a task's id or as its attempt id, so both are tried,
    // each with its own status.
    for (const OrvikAiTask &task : _detail->tasks) {
        if (isTerminal(task.status))
            removeAcceptedRerun(task.id);
        if (isTerminal(task.attemptStatus))
            removeAcceptedRerun(task.attemptId);
    }
}

void OrvikUserAiViewModel::finish(int generation)
{
    // The loading flags belong to the current generation; a superseded operation must not clear
    // them for its successor.
    if (!isCurrent(generation))
        return;
    _loadingHistory = false;
    _loadingDetail = false;
    notifyListeners();
}

QCoro::Task<> OrvikUserAiViewModel::selectAvatar(DomainId avatarId)
{
    if (!_canRead || disposed() || _rerunningTaskId)
        co_return;
    // Only avatars of the list can be selected; other ids are ignored without an error.
    if (std::none_of(_avatars.begin(), _avatars.end(),
                     [&](const OrvikAiAvatar &avatar) { return avatar.id == avatarId; }))
        co_return;
    const QPointer<OrvikUserAiViewModel> self(this);
    ++_selectionRevision;
    cancelStatusCheck();
    if (avatarId == _selectedAvatarId && _detail && (_loadingHistory || _loadingDetail)) {
        // Abandons the running load; the shown detail stays.
        const int generation = ++_generation;
        _error.reset();
        finish(generation);
        if (self && isCurrent(generation))
            scheduleStatusCheck(true);
        co_return;
    }
    const int generation = ++_generation;
    _loadingHistory = false;
    _loadingDetail = true;
    _error.reset();
    notifyListeners();
    if (!self)
        co_return;

    // The selection moves only after a successful read, so the previous avatar and its detail stay
    // shown while loading and after a failure.
    bool read = false;
    std::optional<QString> failure;
    bool notFound = false;
    try {
        auto fetch = fetchDetail(avatarId);
        OrvikAiAvatarDetail detail = co_await std::move(fetch);
        if (self && isCurrent(generation)) {
            _selectedAvatarId = avatarId;
            commitDetail(std::move(detail));
            read = true;
        }
    } catch (const std::exception &caught) {
        failure = foundation::failureMessage(caught);
        notFound = isNotFound(caught);
    }
    if (!self)
        co_return;
    if (failure && isCurrent(generation)) {
        // The list is out of date: the next refresh goes back to the latest.
        if (notFound)
            _historyMode = false;
        _error = failure;
    }
    finish(generation);
    if (read && self && isCurrent(generation))
        scheduleStatusCheck(true);
}

// An attempt can be rerun once from this view model: its id stays in _submittedAttemptIds after
// the service has accepted it.
bool OrvikUserAiViewModel::canRerunTask(const OrvikAiTask &task) const
{
    if (!_canRead || disposed() || !_canWrite || !idle() || _submittedAttemptIds.contains(task.attemptId) || !_detail)
        return false;
    // The shown detail decides, not the task object passed in.
    return std::any_of(_detail->tasks.begin(), _detail->tasks.end(), [&](const OrvikAiTask &shown) {
        return shown.id == task.id && shown.attemptId == task.attemptId && shown.canRerun;
    });
}

// Sends the rerun, records its acceptance and then reads the avatar's detail again. The answer
// tells whether the service took the rerun, even if the later read fails or the view model goes
// away.
QCoro::Task<bool> OrvikUserAiViewModel::submit(OrvikAiTask task, foundation::AdminPassword password)
{
    if (!_selectedAvatarId || !canRerunTask(task))
        co_return false;
    const QPointer<OrvikUserAiViewModel> self(this);
    cancelStatusCheck();
    const int generation = ++_generation;
    const DomainId avatarId = *_selectedAvatarId;
    // Dropped so that the detail read after acceptance does not come from before the rerun.
    _cache.invalidate(avatarId);
    // Makes idle() false, which holds off loads, selections and further submits until this one
    // ends.
    _rerunningTaskId = task.id;
    _error.reset();
    notifyListeners();
    if (!self)
        co_return false;

    const std::shared_ptr<OrvikUsersRepository> repository = _repository;
    bool accepted = false;
    bool refreshed = false;
    std::optional<QString> failure;
    try {
        auto rerun = repository->rerunAiTask(_userId, task.attemptId, std::move(password));
        const OrvikAiRerunResult result = co_await std::move(rerun);
        // The reply arrived without a failure, so the rerun counts as accepted although nobody is
        // left to record it.
        if (!self)
            co_return true;
        if (result.parentId != task.attemptId)
            throw FormatFailure(QStringLiteral("重跑任务与提交任务不一致"));
        // Set before the steps that can still fail, so the handler below can tell a refused rerun
        // from an accepted one whose detail could not be read.
        accepted = true;
        // Recorded whatever happened meanwhile: the service has incurred
        // the cost, and the opener must reload the user's figures.
        _submittedAttemptIds.insert(task.attemptId);
        if (!isCurrent(generation))
            co_return true;
        // A rerun that comes back finished needs no polling and is not recorded.
        if (!isTerminal(result.status)) {
            _acceptedReruns.push_back(AcceptedRerun{result.taskId, QStringLiteral("重跑"), avatarId, task.taskCode,
                                                    task.subjectId, task.subjectType});
        }
        _loadingDetail = true;
        notifyListeners();
        if (!self)
            co_return true;
        auto fetch = fetchDetail(avatarId);
        OrvikAiAvatarDetail detail = co_await std::move(fetch);
        if (self && isCurrent(generation)) {
            commitDetail(std::move(detail));
            refreshed = true;
        }
    } catch (const std::exception &caught) {
        const QString message = foundation::failureMessage(caught);
        failure = accepted ? QStringLiteral("重跑已提交，但任务明细刷新失败：") + message : message;
    }
    if (!self)
        co_return accepted;
    // Loads, selections and submits are held off here, so it is dispose() that has moved the
    // generation.
    if (!isCurrent(generation))
        co_return accepted;
    if (failure)
        _error = failure;
    _rerunningTaskId.reset();
    finish(generation);
    // After an accepted rerun whose detail read failed no check starts; the next successful load
    // takes polling up again.
    if (self && isCurrent(generation) && (!accepted || refreshed))
        scheduleStatusCheck(true);
    co_return accepted;
}

bool OrvikUserAiViewModel::hasAcceptedRerunOf(const DomainId &avatarId) const
{
    return std::any_of(_acceptedReruns.begin(), _acceptedReruns.end(),
                       [&](const AcceptedRerun &rerun) { return rerun.avatarId == avatarId; });
}

void OrvikUserAiViewModel::removeAcceptedRerun(const DomainId &taskId)
{
    _acceptedReruns.erase(std::remove_if(_acceptedReruns.begin(), _acceptedReruns.end(),
                                         [&](const AcceptedRerun &rerun) { return rerun.taskId == taskId; }),
                          _acceptedReruns.end());
}

// Arms one timer if the shown avatar has an accepted rerun still open and nothing is loading or
// being submitted. A waiting timer is replaced, so at most one is armed.
void OrvikUserAiViewModel::scheduleStatusCheck(bool resetDelay)
{
    if (!readable() || _loadingHistory || _loadingDetail || _rerunningTaskId || !_selectedAvatarId ||
        !hasAcceptedRerunOf(*_selectedAvatarId))
        return;
    if (resetDelay)
        _statusDelaySeconds = 5;
    _statusTimer.cancel();
    const DomainId avatarId = *_selectedAvatarId;
    const int generation = _generation;
    _statusTimer = _scheduler.singleShot(std::chrono::seconds(_statusDelaySeconds), this, [this, avatarId, generation] {
        // Cleared first, so statusCheckPending() answers no while the check is reading.
        _statusTimer = {};
        foundation::detach(readAcceptedTaskStatus(avatarId, generation), "ai rerun status");
    });
}

void OrvikUserAiViewModel::cancelStatusCheck()
{
    // Stops a waiting timer only. A check already reading is turned away by the new generation
    // that the callers take right after this.
    _statusTimer.cancel();
    _statusTimer = {};
}

// Reads the avatar's detail and, for accepted reruns it does not list, their task history. Nothing
// is committed until every rerun has been looked up. A failure is shown as an error and ends the
// polling, as no further check is scheduled.
QCoro::Task<> OrvikUserAiViewModel::readAcceptedTaskStatus(DomainId avatarId, int generation)
{
    const QPointer<OrvikUserAiViewModel> self(this);
    const std::shared_ptr<OrvikUsersRepository> repository = _repository;
    const DomainId userId = _userId;
    // `self` is tested first, because the other two conditions read members.
    const auto stillShown = [&] { return self && isCurrent(generation) && _selectedAvatarId == avatarId; };
    std::optional<QString> failure;
    bool notFound = false;
    try {
        auto fetch = fetchDetail(avatarId);
        OrvikAiAvatarDetail detail = co_await std::move(fetch);
        if (!stillShown())
            co_return;
        QList<DomainId> finished;
        // A copy, because the member may change while the loop awaits a history.
        const std::vector<AcceptedRerun> reruns = _acceptedReruns;
        for (const AcceptedRerun &rerun : reruns) {
            if (rerun.avatarId != avatarId)
                continue;
            const bool listed = std::any_of(detail.tasks.begin(), detail.tasks.end(), [&](const OrvikAiTask &task) {
                return task.id == rerun.taskId || task.attemptId == rerun.taskId;
            });
            // Listed reruns need no history: commitDetail() drops them once their status is
            // terminal.
            if (listed)
                continue;
            auto read = repository->aiTaskHistory(userId, avatarId, rerun.taskId);
            const OrvikAiTaskHistory history = co_await std::move(read);
            if (!stillShown())
                co_return;
            const auto record = std::find_if(history.records.begin(), history.records.end(),
                                             [&](const OrvikAiTask &task) { return task.id == rerun.taskId; });
            if (record == history.records.end())
                throw ApiFailure(QStringLiteral("已受理任务的历史状态不可读取"));
            // The history must name the avatar, task code and subject noted at submission, and its
            // record must agree with it. A rerun noted without a subject id fails this test.
            const bool owned = history.analysisId == avatarId && history.taskCode == rerun.code &&
                               history.subjectType == rerun.subjectType && rerun.subjectId &&
                               *rerun.subjectId == history.subjectId && record->taskCode == history.taskCode &&
                               record->subjectType == history.subjectType && record->subjectId == history.subjectId;
            if (!owned)
                throw ApiFailure(QStringLiteral("已受理任务的历史记录归属不一致，状态不可读取"));
            if (isTerminal(record->status))
                finished.append(rerun.taskId);
        }
        commitDetail(std::move(detail));
        for (const DomainId &id : finished)
            removeAcceptedRerun(id);
        notifyListeners();
        if (!self)
            co_return;
        // Starting from 5 s this gives 10, then 15, and stays at 15.
        _statusDelaySeconds = std::clamp(_statusDelaySeconds + 5, 5, 15);
        scheduleStatusCheck();
        co_return;
    } catch (const std::exception &caught) {
        failure = foundation::failureMessage(caught);
        notFound = isNotFound(caught);
    }
    if (!stillShown())
        co_return;
    QString action = QStringLiteral("重跑");
    for (const AcceptedRerun &rerun : _acceptedReruns) {
        if (rerun.avatarId == avatarId) {
            action = rerun.action;
            break;
        }
    }
    // The successful path has returned inside the try block, so a failure text is present here.
    _error = action + QStringLiteral("已提交，但") +
             (notFound ? QStringLiteral("任务状态不可读取") : QStringLiteral("任务状态读取失败")) +
             QStringLiteral("：") + *failure;
    notifyListeners();
}

void OrvikUserAiViewModel::dispose()
{
    // The outcome of a rerun still being sent is unknown at this point, so hasSubmittedTasks() has
    // to answer yes from now on.
    _submittingAtDispose = _rerunningTaskId.has_value();
    _cache.clear();
    cancelStatusCheck();
    // Makes the replies still on their way fail isCurrent(), so they commit nothing.
    ++_generation;
    DisposeGuard::dispose();
}

} // namespace quorvine::analytics
