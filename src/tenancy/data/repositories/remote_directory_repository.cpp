/*
 * Turns repository calls into requests of the `TenancyApiService` it shares. `list` and `remove`
 * hand the service's task straight back, while `save` and `reorder` are coroutines that build a
 * JSON body first and then await the reply.
 */
#include "tenancy/data/repositories/remote_directory_repository.h"

#include "tenancy/data/json_values.h"
#include "tenancy/data/tenancy_api_service.h"

namespace quorvine::tenancy {

using namespace foundation;

RemoteDirectoryRepository::RemoteDirectoryRepository(std::shared_ptr<TenancyApiService> service)
    : _service(std::move(service))
{
}

QCoro::Task<QList<DirectoryEntry>> RemoteDirectoryRepository::list(DirectoryKind kind, bool includeInactive,
                                                                   std::optional<DomainId> departmentId, QString name)
{
    return _service->directory(kind, std::move(departmentId), includeInactive, std::move(name));
}

QCoro::Task<> RemoteDirectoryRepository::save(DirectoryKind kind, std::optional<DomainId> entryId, QString name,
                                              std::optional<QString> description, std::optional<DomainId> parentId,
                                              QString status)
{
    Json body = Json::object();
    body["name"] = jsonText(name);
    body["description"] = jsonTextOrNull(description);
    // A creation leaves the key out, so whatever `status` the caller passed is ignored then.
    if (entryId)
        body["status"] = jsonText(status);
    // Written even without a parent: a top-level department sends `parent_id` as null, and a
    // position without a department sends `department_id` as null.
    body[kind == DirectoryKind::Positions ? "department_id" : "parent_id"] = jsonIdOrNull(parentId);
    // `entryId` is moved away here, so the test that decides on `status` has to stay above this
    // line.
    auto reply = _service->saveDirectory(kind, std::move(entryId), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> RemoteDirectoryRepository::remove(DirectoryKind kind, DomainId entryId)
{
    return _service->deleteDirectory(kind, std::move(entryId));
}

QCoro::Task<> RemoteDirectoryRepository::reorder(DirectoryKind kind, std::optional<DomainId> departmentId,
                                                 QString keyword, QList<DomainId> previousIds,
                                                 QList<DomainId> orderedIds)
{
    Json body = Json::object();
    body["previous_ids"] = jsonIds(previousIds);
    body["ordered_ids"] = jsonIds(orderedIds);
    // Unlike the users and companies lists, the keyword goes as it is, even when empty.
    body["name"] = jsonText(keyword);
    // Without a department the key is left out, unlike in `save`, which sends null. The kind is
    // not looked at, so a department id given with `Departments` is sent as well.
    if (departmentId)
        body["department_id"] = departmentId->toJson();
    auto reply = _service->reorderDirectory(kind, std::move(body));
    co_await std::move(reply);
}

} // namespace quorvine::tenancy
