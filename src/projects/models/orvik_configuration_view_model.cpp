/*
 * Holds one list, model definitions or route chains, and sends the changes made to it. A load goes
 * through fetch with the current keyword, direction and page, so those are set before refresh is
 * called. Changes with a password pass through save or runRemove into mutate, while the drag order
 * goes through the reorder controller. The work around a request runs in static coroutines holding
 * a QPointer, as the view model may be destroyed while they wait.
 */
#include "projects/models/orvik_configuration_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/async/refused.h"
#include "projects/models/orvik_configuration_list_cache.h"

namespace quorvine::projects {

using namespace foundation;

namespace {

// The service refuses to delete a configuration in use with these codes.
constexpr qint64 kModelInUse = 10012;
constexpr qint64 kChainInUse = 10013;

// Wraps a known value in a task, so save, itself no coroutine, can turn a call down with the same
// return type as mutate.
QCoro::Task<bool> answer(bool value)
{
    co_return value;
}

} // namespace

OrvikConfigurationViewModel::OrvikConfigurationViewModel(OrvikConfigurationRepository &repository,
                                                         OrvikConfigurationArguments arguments, QObject *parent)
    : PagedResourceViewModel<OrvikConfigurationPage>(parent)
    , _repository(repository)
    , _kind(arguments.kind)
    , _cache(OrvikConfigurationListCache::from(arguments.cache))
    , _canRead(arguments.canRead)
    , _canWrite(arguments.canWrite)
    , _keyword(arguments.keyword.trimmed())
{
    setInitialPageSize(arguments.pageSize);
}

std::optional<OrvikConfigurationPage> OrvikConfigurationViewModel::data() const
{
    // This is a copy, so putting the pending order in place of the items leaves the loaded page as
    // it was; the total stays that of the last load.
    std::optional<OrvikConfigurationPage> shown = loadedData();
    if (shown && _reorder.isPending())
        shown->items = *_reorder.pending();
    return shown;
}

QList<OrvikConfigurationItem> OrvikConfigurationViewModel::items() const
{
    const std::optional<OrvikConfigurationPage> &loaded = loadedData();
    return _reorder.visible(loaded ? loaded->items : QList<OrvikConfigurationItem>());
}

bool OrvikConfigurationViewModel::writable() const
{
    const std::optional<OrvikConfigurationPage> &loaded = loadedData();
    return _canRead && _canWrite && loaded && loaded->publishingAvailable;
}

bool OrvikConfigurationViewModel::editable() const
{
    return writable() && !saving() && !loading();
}

bool OrvikConfigurationViewModel::canReorder() const
{
    // Tests whether a direction is set, not its value: false blocks dragging just as true does,
    // because positions in a sorted list say nothing of the service's own order.
    return !_ascending && editable() && items().size() >= 2;
}

QCoro::Task<> OrvikConfigurationViewModel::initialize()
{
    if (!_canRead)
        return foundation::nothingToDo();
    return refresh();
}

QCoro::Task<OrvikConfigurationPage> OrvikConfigurationViewModel::fetch()
{
    // search does not test the read right itself, so the load refuses here too, before the cache
    // is cleared or a request made.
    if (!_canRead)
        throw ApiFailure(QStringLiteral("没有配置查看权限"));
    // Every reload of the model list makes the next route-chain editor read
    // the models anew.
    if (_kind == OrvikConfigurationKind::Models)
        _cache.clear();
    return _repository.list(_kind, int(page()), pageSize(), _keyword, _ascending);
}

QCoro::Task<> OrvikConfigurationViewModel::search(QString text)
{
    if (saving() || disposed())
        return foundation::nothingToDo();
    _keyword = text.trimmed();
    setFirstPageQuietly();
    return refresh();
}

QCoro::Task<> OrvikConfigurationViewModel::sort(std::optional<bool> next)
{
    if (!_canRead || saving() || loading() || disposed())
        return foundation::nothingToDo();
    _ascending = next;
    setFirstPageQuietly();
    return refresh();
}

QCoro::Task<> OrvikConfigurationViewModel::refreshIfAlive(QPointer<OrvikConfigurationViewModel> self)
{
    if (!self)
        co_return;
    auto reload = self->refresh();
    co_await std::move(reload);
}

QCoro::Task<> OrvikConfigurationViewModel::savedOrder(QPointer<OrvikConfigurationViewModel> self,
                                                      OrvikConfigurationRepository *repository,
                                                      OrvikConfigurationKind kind, QString keyword, int page,
                                                      int pageSize, QList<DomainId> previousIds,
                                                      QList<DomainId> orderedIds)
{
    // A catch handler may not contain co_await, so the exception is kept here and handled after
    // the block, where the reload can be awaited.
    std::exception_ptr failure;
    try {
        auto saving = repository->reorder(kind, std::move(keyword), page, pageSize, std::move(previousIds),
                                          std::move(orderedIds));
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The loaded order comes back before the failure is shown.
    auto reload = refreshIfAlive(self);
    co_await std::move(reload);
    std::rethrow_exception(failure);
}

QCoro::Task<bool> OrvikConfigurationViewModel::reorder(int from, int to)
{
    const QPointer<OrvikConfigurationViewModel> self(this);
    // Keyword, page and size are copied when reorder is called, so the request describes the page
    // the ids came from even if the search text changes meanwhile.
    ReorderController<OrvikConfigurationItem>::Save save =
        [self, repository = &_repository, kind = _kind, keyword = _keyword, page = int(page()),
         size = pageSize()](QList<DomainId> previousIds, QList<DomainId> orderedIds) {
            return savedOrder(self, repository, kind, keyword, page, size, std::move(previousIds),
                              std::move(orderedIds));
        };
    return _reorder.reorder(
        canReorder(), [](const OrvikConfigurationItem &item) { return item.id(); }, items(), to, from, this,
        [self] { return refreshIfAlive(self); }, std::move(save));
}

// Rethrowing is how the type behind the exception_ptr is found. An error other than an ApiFailure
// brings no HTTP status, so the old one is dropped rather than left to pass for the latest.
void OrvikConfigurationViewModel::recordWrite(const std::exception_ptr &failure)
{
    if (!failure) {
        _lastWriteStatus.reset();
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &api) {
        _lastWriteStatus = api.status();
    } catch (...) {
        _lastWriteStatus.reset();
    }
}

QCoro::Task<> OrvikConfigurationViewModel::guardedWrite(QPointer<OrvikConfigurationViewModel> self, Write write,
                                                        std::shared_ptr<AdminPassword> password)
{
    std::exception_ptr failure;
    try {
        // Moved out: the digits live in the request's frame and are wiped
        // with it.
        auto sending = write(std::move(*password));
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the view model gone there is no one to tell: the failure is dropped, and the members
    // below must not be touched.
    if (!self)
        co_return;
    self->recordWrite(failure);
    if (!failure)
        co_return;
    // Done for either kind and whatever the failure, and before the wait below, so a chain editor
    // opened during the reload does not start from the old models.
    self->_cache.clear();
    auto reload = refreshIfAlive(self);
    co_await std::move(reload);
    std::rethrow_exception(failure);
}

QCoro::Task<bool> OrvikConfigurationViewModel::save(Write write, AdminPassword password)
{
    if (!editable())
        return answer(false);
    // A const lambda could not move the password out of its own capture; through the shared
    // pointer guardedWrite can. The first run moves the password out, so the action serves one
    // run.
    auto held = std::make_shared<AdminPassword>(std::move(password));
    Action action = [self = QPointer<OrvikConfigurationViewModel>(this), write = std::move(write), held] {
        return guardedWrite(self, write, held);
    };
    return mutate(std::move(action));
}

QCoro::Task<bool> OrvikConfigurationViewModel::setStatus(QString status, AdminPassword password,
                                                         OrvikConfigurationItem item)
{
    Write write = [repository = &_repository, kind = _kind, id = item.id(), expected = item.status(),
                   status](AdminPassword digits) {
        return repository->setStatus(kind, id, std::move(digits), expected, status);
    };
    return save(std::move(write), std::move(password));
}

QCoro::Task<bool> OrvikConfigurationViewModel::createChain(Json configuration, AdminPassword password)
{
    // No kind is captured: this creates a route chain whichever list the view model shows.
    Write write = [repository = &_repository, configuration](AdminPassword digits) {
        return repository->createChain(configuration, std::move(digits));
    };
    return save(std::move(write), std::move(password));
}

QCoro::Task<bool> OrvikConfigurationViewModel::edit(Json configuration, AdminPassword password,
                                                    OrvikConfigurationItem item)
{
    Write write = [repository = &_repository, kind = _kind, id = item.id(), configuration](AdminPassword digits) {
        return repository->edit(kind, id, configuration, std::move(digits));
    };
    return save(std::move(write), std::move(password));
}

QCoro::Task<> OrvikConfigurationViewModel::guardedDelete(QPointer<OrvikConfigurationViewModel> self,
                                                         OrvikConfigurationRepository *repository,
                                                         OrvikConfigurationKind kind, DomainId id,
                                                         std::shared_ptr<AdminPassword> password)
{
    std::exception_ptr failure;
    std::optional<QString> refusal;
    bool service = false;
    try {
        auto sending = repository->remove(kind, std::move(id), std::move(*password));
        co_await std::move(sending);
    } catch (const ApiFailure &api) {
        // The code must belong to the kind being deleted: for Models, 10012 becomes a refusal,
        // while 10013 stays an ordinary failure.
        const qint64 inUse = kind == OrvikConfigurationKind::Models ? kModelInUse : kChainInUse;
        if (api.code() == inUse)
            refusal = api.message();
        else
            failure = std::current_exception();
        service = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // For a refusal, failure is still null here, so the recorded status is cleared as after a
    // success.
    self->recordWrite(failure);
    if (refusal) {
        // Not an error: mutate reloads and the refusal is shown as its own text.
        self->_inUse = true;
        self->_refusal = std::move(refusal);
        co_return;
    }
    if (!failure)
        co_return;
    // An answer from the service may mean that the shown list is out of date, so it is reloaded
    // first; other errors are passed on at once.
    if (service) {
        auto reload = refreshIfAlive(self);
        co_await std::move(reload);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<OrvikConfigurationDeletion> OrvikConfigurationViewModel::remove(OrvikConfigurationItem item,
                                                                            AdminPassword password)
{
    return runRemove(std::move(item), std::move(password));
}

QCoro::Task<OrvikConfigurationDeletion> OrvikConfigurationViewModel::runRemove(OrvikConfigurationItem item,
                                                                               AdminPassword password)
{
    if (!editable())
        co_return OrvikConfigurationDeletion::Failed;
    const QPointer<OrvikConfigurationViewModel> self(this);
    // Reset before sending, because the result below reads the flag and would otherwise report the
    // previous delete's refusal.
    _inUse = false;
    auto held = std::make_shared<AdminPassword>(std::move(password));
    Action action = [self, repository = &_repository, kind = _kind, id = item.id(), held] {
        return guardedDelete(self, repository, kind, id, held);
    };
    auto deleting = mutate(std::move(action));
    // This object may be destroyed during the wait, so until self is tested the code uses locals
    // of the frame, held and self, and no member.
    const bool done = co_await std::move(deleting);
    // Whatever happened, no digits outlive the call.
    *held = AdminPassword(QString());
    if (!self)
        co_return OrvikConfigurationDeletion::Failed;
    // Tested before done: a refusal ends guardedDelete without an exception, so done does not tell
    // it from a completed delete.
    if (_inUse)
        co_return OrvikConfigurationDeletion::InUse;
    co_return done ? OrvikConfigurationDeletion::Deleted : OrvikConfigurationDeletion::Failed;
}

} // namespace quorvine::projects
