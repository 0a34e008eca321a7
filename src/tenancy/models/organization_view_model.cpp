#include "tenancy/models/organization_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "tenancy/data/repositories/directory_repository.h"
#include "tenancy/models/refused.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace quorvine::tenancy {

using foundation::DomainId;

const QString OrganizationViewModel::readPermission = QStringLiteral("SYSTEM_DEPARTMENT_POSITION.READ");
const QString OrganizationViewModel::writePermission = QStringLiteral("SYSTEM_DEPARTMENT_POSITION.WRITE");

namespace {

const QString enabledStatus = QStringLiteral("ENABLED");
const QString disabledStatus = QStringLiteral("DISABLED");

std::optional<QString> valueOf(const EditorValues &values, const QString &key)
{
    for (const auto &[field, text] : values) {
        if (field == key)
            return text;
    }
    return std::nullopt;
}

foundation::RequestCache<int, QList<DirectoryEntry>>::Options cacheOptions(const foundation::Clock *clock)
{
    foundation::RequestCache<int, QList<DirectoryEntry>>::Options options;
    options.maxAge = std::chrono::seconds(300);
    options.maxEntries = 1;
    options.clock = clock;
    return options;
}

//! Awaited so that its failure is dropped: the session reports its own.
QCoro::Task<> ignoringFailure(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

OrganizationViewModel::OrganizationViewModel(std::shared_ptr<DirectoryRepository> directory,
                                             authorization::AccessSnapshot snapshot, AccessRefresh accessRefresh,
                                             const foundation::Clock *clock, QObject *parent)
    : foundation::ResourceViewModel<OrganizationData>(parent)
    , _directory(std::move(directory))
    , _snapshot(std::move(snapshot))
    , _accessRefresh(std::move(accessRefresh))
    , _departments(cacheOptions(clock))
{
}

bool OrganizationViewModel::canRead() const
{
    return _snapshot.allows(readPermission);
}

bool OrganizationViewModel::canManage() const
{
    return _snapshot.allows(writePermission);
}

std::optional<OrganizationData> OrganizationViewModel::data() const
{
    const std::optional<OrganizationData> &loaded = loadedData();
    if (!loaded)
        return std::nullopt;
    if (const auto &pending = _reorder.pending())
        return loaded->withEntries(*pending);
    return loaded;
}

QCoro::Task<> OrganizationViewModel::initialize()
{
    if (!canRead())
        return nothingToDo();
    return refresh();
}

QCoro::Task<> OrganizationViewModel::refresh()
{
    _departments.clear();
    return reloadKeepingCache();
}

QCoro::Task<> OrganizationViewModel::reloadKeepingCache()
{
    // Without READ the screen shows its notice: a tab, a search or a change still moves the state, but nothing
    // is asked of the service (it would answer 403 and force an access refresh).
    if (!canRead()) {
        notifyListeners();
        return nothingToDo();
    }
    return ResourceViewModel::refresh();
}

QCoro::Task<> OrganizationViewModel::selectKind(DirectoryKind kind)
{
    if (kind == _kind || saving())
        return nothingToDo();
    _kind = kind;
    _keyword.clear();
    _selectedDepartment.reset();
    return reloadKeepingCache();
}

QCoro::Task<> OrganizationViewModel::selectDepartment(QString idText)
{
    if (saving())
        return nothingToDo();
    if (idText.isEmpty()) {
        _selectedDepartment.reset();
    } else {
        try {
            _selectedDepartment = DomainId(idText);
        } catch (const foundation::Failure &) {
            // Only ids of loaded departments are offered; anything else is no choice.
            return nothingToDo();
        }
    }
    return reloadKeepingCache();
}

QCoro::Task<> OrganizationViewModel::search(QString text)
{
    if (saving())
        return nothingToDo();
    _keyword = text.trimmed();
    return reloadKeepingCache();
}

QCoro::Task<QList<DirectoryEntry>> OrganizationViewModel::loadDepartments()
{
    // The loader holds the repository, not the view model: a shared load may
    // outlive it.
    std::shared_ptr<DirectoryRepository> directory = _directory;
    const bool includeInactive = canManage();
    foundation::RequestCache<int, QList<DirectoryEntry>>::Load loader = [directory, includeInactive]() {
        return directory->list(DirectoryKind::Departments, includeInactive);
    };
    return _departments.read(std::move(loader));
}

QCoro::Task<OrganizationData> OrganizationViewModel::fetch()
{
    return load();
}

QCoro::Task<OrganizationData> OrganizationViewModel::load()
{
    auto departments = loadDepartments();
    const bool filtered = _kind == DirectoryKind::Positions || !_keyword.isEmpty() || _selectedDepartment;
    if (!filtered) {
        QList<DirectoryEntry> all = co_await std::move(departments);
        QList<DirectoryEntry> rows = all;
        co_return OrganizationData(std::move(all), std::move(rows));
    }

    auto entries = _directory->list(_kind, canManage(), _selectedDepartment, _keyword);
    // Both run already; wait for both before answering, so a failure of one
    // never leaves the other running unobserved.
    std::exception_ptr failure;
    std::optional<QList<DirectoryEntry>> rows;
    std::optional<QList<DirectoryEntry>> all;
    try {
        rows = co_await std::move(entries);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        all = co_await std::move(departments);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return OrganizationData(std::move(*all), std::move(*rows));
}

QCoro::Task<> OrganizationViewModel::refreshAfterChange()
{
    const QPointer<OrganizationViewModel> self(this);
    auto access = _accessRefresh ? ignoringFailure(_accessRefresh()) : nothingToDo();
    if (!self)
        co_return;
    auto reload = refresh();
    co_await std::move(access);
    co_await std::move(reload);
}

QCoro::Task<> OrganizationViewModel::save(EditorValues values, std::optional<DirectoryEntry> entry)
{
    return runSave(std::move(values), std::move(entry));
}

QCoro::Task<> OrganizationViewModel::runSave(EditorValues values, std::optional<DirectoryEntry> entry)
{
    if (!canManage())
        throw foundation::ApiFailure(QStringLiteral("无权编辑部门职位"));
    const QString name = editorValue(values, QStringLiteral("name")).trimmed();
    const QString description = editorValue(values, QStringLiteral("description")).trimmed();
    const QString status = entry ? entry->status : enabledStatus;
    std::optional<DomainId> parent;
    if (const std::optional<QString> chosen = valueOf(values, QStringLiteral("department_id"))) {
        if (!chosen->isEmpty())
            parent = DomainId(*chosen);
    } else if (entry) {
        parent = entry->parentId;
    }
    std::optional<DomainId> entryId;
    if (entry)
        entryId = entry->id;

    auto saving = _directory->save(_kind, std::move(entryId), name, description, std::move(parent), status);
    auto done = writeThenReload(std::move(saving));
    co_await std::move(done);
}

QCoro::Task<bool> OrganizationViewModel::toggleStatus(DirectoryEntry entry)
{
    if (!canManage())
        return refused();
    Action action = [this, entry]() { return sendStatus(entry); };
    return mutate(std::move(action), false);
}

QCoro::Task<> OrganizationViewModel::sendStatus(DirectoryEntry entry)
{
    const QString next = entry.status == enabledStatus ? disabledStatus : enabledStatus;
    return writeThenReload(_directory->save(_kind, entry.id, entry.name, entry.description, entry.parentId, next));
}

QCoro::Task<bool> OrganizationViewModel::remove(DirectoryEntry entry)
{
    if (!canManage())
        return refused();
    Action action = [this, entry]() { return sendRemove(entry); };
    return mutate(std::move(action), false);
}

QCoro::Task<> OrganizationViewModel::sendRemove(DirectoryEntry entry)
{
    return writeThenReload(_directory->remove(_kind, entry.id));
}

QCoro::Task<> OrganizationViewModel::writeThenReload(QCoro::Task<> write)
{
    const QPointer<OrganizationViewModel> self(this);
    co_await std::move(write);
    if (!self || disposed())
        co_return;
    auto reload = refreshAfterChange();
    co_await std::move(reload);
}

QCoro::Task<bool> OrganizationViewModel::reorder(int from, int to)
{
    const std::optional<OrganizationData> shown = data();
    if (!shown)
        return refused();
    std::shared_ptr<DirectoryRepository> directory = _directory;
    const DirectoryKind kind = _kind;
    const std::optional<DomainId> department = _selectedDepartment;
    const QString keyword = _keyword;
    foundation::ReorderController<DirectoryEntry>::Save saveOrder =
        [directory, kind, department, keyword](QList<DomainId> previousIds, QList<DomainId> orderedIds) {
            return directory->reorder(kind, department, keyword, std::move(previousIds), std::move(orderedIds));
        };
    foundation::ReorderController<DirectoryEntry>::Reload reload = [self = QPointer<OrganizationViewModel>(this)]() {
        return self ? self->refreshAfterChange() : nothingToDo();
    };
    foundation::ReorderController<DirectoryEntry>::IdOf idOf = [](const DirectoryEntry &entry) { return entry.id; };
    return _reorder.reorder(canManage(), std::move(idOf), shown->entries(), to, from, this, std::move(reload),
                            std::move(saveOrder));
}

void OrganizationViewModel::dispose()
{
    _departments.clear();
    ResourceViewModel::dispose();
}

} // namespace quorvine::tenancy
