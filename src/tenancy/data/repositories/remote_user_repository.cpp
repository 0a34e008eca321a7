/*
 * Carries out the user operations over the shared service client. Creation and update differ in
 * which keys they send, so each has its own static body builder that needs neither a service nor a
 * repository object. Reordering builds its body in place, and role assignment converts ids to text
 * first. The remaining methods hand their arguments on and return the service's task unchanged.
 */
#include "tenancy/data/repositories/remote_user_repository.h"

#include "tenancy/data/json_values.h"
#include "tenancy/data/tenancy_api_service.h"

namespace quorvine::tenancy {

using namespace foundation;

namespace {

Json assignmentList(const QList<AssignmentDraft> &assignments)
{
    // Starts as an array so that an empty list becomes []; a default Json would stay null when the
    // loop does not run.
    Json list = Json::array();
    for (const AssignmentDraft &assignment : assignments)
        list.push_back(assignment.toJson());
    return list;
}

} // namespace

RemoteUserRepository::RemoteUserRepository(std::shared_ptr<TenancyApiService> service)
    : _service(std::move(service))
{
}

Json RemoteUserRepository::createBody(const UserDraft &draft)
{
    Json body = Json::object();
    body["phone"] = jsonTextOrNull(draft.phone);
    body["nickname"] = jsonText(draft.nickname);
    body["staff_no"] = jsonTextOrNull(draft.staffNo);
    body["email"] = jsonTextOrNull(draft.email);
    // No list and an empty list are different requests: without a list the key is missing, with an
    // empty one it is sent as [].
    if (draft.assignments)
        body["assignments"] = assignmentList(*draft.assignments);
    body["role_ids"] = jsonIds(draft.roleIds.values());
    return body;
}

// Differs from createBody where a value is absent. For a draft with neither phone nor email,
// creation sends both as null, while an update leaves phone out and still sends email as null.
// Keep the two apart when adding a field.
Json RemoteUserRepository::updateBody(const UserDraft &draft)
{
    Json body = Json::object();
    if (draft.phone)
        body["phone"] = jsonText(*draft.phone);
    body["nickname"] = jsonText(draft.nickname);
    body["staff_no"] = jsonTextOrNull(draft.staffNo);
    body["email"] = jsonTextOrNull(draft.email);
    if (draft.assignments)
        body["assignments"] = assignmentList(*draft.assignments);
    return body;
}

QCoro::Task<PageResult<UserEntry>> RemoteUserRepository::list(UserListQuery query)
{
    return _service->users(std::move(query));
}

QCoro::Task<CreatedAccount> RemoteUserRepository::create(UserDraft draft)
{
    Json body = createBody(draft);
    auto reply = _service->createUser(std::move(body));
    co_return co_await std::move(reply);
}

QCoro::Task<> RemoteUserRepository::update(DomainId id, UserDraft draft)
{
    // Roles in the draft are ignored on this path; changing them takes a separate assignRoles
    // call.
    Json body = updateBody(draft);
    auto reply = _service->editUser(std::move(id), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> RemoteUserRepository::setStatus(DomainId id, QString status)
{
    return _service->userStatus(std::move(id), std::move(status));
}

QCoro::Task<> RemoteUserRepository::remove(DomainId id)
{
    return _service->deleteUser(std::move(id));
}

QCoro::Task<> RemoteUserRepository::resetPassword(DomainId id)
{
    return _service->resetPassword(std::move(id));
}

QCoro::Task<> RemoteUserRepository::assignRoles(DomainId id, OrderedSet<DomainId> roleIds)
{
    // The service takes the role ids as text. Inserting them in iteration order keeps the caller's
    // order, and an empty set is passed on like any other.
    OrderedSet<QString> texts;
    for (const DomainId &roleId : roleIds)
        texts.insert(roleId.value());
    return _service->assignRoles(std::move(id), std::move(texts));
}

QCoro::Task<> RemoteUserRepository::reorder(UserListQuery list, QList<DomainId> previousIds,
                                            QList<DomainId> orderedIds)
{
    // Combines both id orders with the paging and filters of the list on screen. Of the query, the
    // page, size, keyword, department and position are sent.
    Json body = Json::object();
    body["previous_ids"] = jsonIds(previousIds);
    body["ordered_ids"] = jsonIds(orderedIds);
    body["page"] = list.page;
    body["page_size"] = list.pageSize;
    addTrimmedName(body, list.keyword);
    // The filter keys appear only when set: a list filtered by department alone sends
    // department_id and no position_id.
    if (list.departmentId)
        body["department_id"] = list.departmentId->toJson();
    if (list.positionId)
        body["position_id"] = list.positionId->toJson();
    auto reply = _service->reorderUsers(std::move(body));
    co_await std::move(reply);
}

QCoro::Task<QList<RoleOption>> RemoteUserRepository::roleOptions(DomainId id)
{
    return _service->userRoleOptions(std::move(id));
}

QCoro::Task<QList<RoleOption>> RemoteUserRepository::newUserRoleOptions()
{
    return _service->newUserRoleOptions();
}

QCoro::Task<QList<UserRoleEntry>> RemoteUserRepository::rolePermissions(DomainId id)
{
    return _service->userRolePermissions(std::move(id));
}

} // namespace quorvine::tenancy
