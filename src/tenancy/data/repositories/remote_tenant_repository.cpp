/*
 * Carries out the company, grant and module operations over the shared service client. Plain reads
 * and single-value changes return the service's task directly. Operations that need a JSON body
 * are coroutines: they fill the body, move it into the service call and await the result. Bodies
 * are completed before the call, so a failure while building one means that no request goes out.
 */
#include "tenancy/data/repositories/remote_tenant_repository.h"

#include "foundation/app_time.h"
#include "tenancy/data/json_values.h"
#include "tenancy/data/tenancy_api_service.h"

namespace quorvine::tenancy {

using namespace foundation;

namespace {

// Maps an open bound to an explicit JSON null instead of leaving it out, which lets grant write
// both keys every time.
Json instantOrNull(const std::optional<QDateTime> &instant)
{
    return instant ? jsonText(AppTime::toApi(*instant)) : Json();
}

} // namespace

RemoteTenantRepository::RemoteTenantRepository(std::shared_ptr<TenancyApiService> service)
    : _service(std::move(service))
{
}

QCoro::Task<PageResult<TenantEntry>> RemoteTenantRepository::list(QString keyword, qint64 page, int pageSize)
{
    return _service->tenants(std::move(keyword), page, pageSize);
}

QCoro::Task<CreatedAccount> RemoteTenantRepository::create(TenantDraft draft)
{
    Json body = Json::object();
    body["name"] = jsonText(draft.name);
    // A missing code and one made of blanks both end up empty and leave the key out. For example,
    // " AB1 " is sent as "AB1", while "  " sends no tenant_code at all.
    const QString code = draft.code.value_or(QString()).trimmed();
    if (!code.isEmpty())
        body["tenant_code"] = jsonText(code);
    // The administrator is nested in the same body, so company and first account travel in one
    // request. Phone and staff number are written as null when absent, unlike the code above,
    // which is dropped.
    Json administrator = Json::object();
    administrator["phone"] = jsonTextOrNull(draft.administrator.phone);
    administrator["nickname"] = jsonText(draft.administrator.nickname);
    administrator["staff_no"] = jsonTextOrNull(draft.administrator.staffNo);
    body["administrator"] = std::move(administrator);
    auto reply = _service->createTenant(std::move(body));
    co_return co_await std::move(reply);
}

QCoro::Task<> RemoteTenantRepository::update(DomainId id, QString name)
{
    return _service->editTenant(std::move(id), std::move(name));
}

QCoro::Task<> RemoteTenantRepository::setStatus(DomainId id, QString status)
{
    return _service->tenantStatus(std::move(id), std::move(status));
}

QCoro::Task<> RemoteTenantRepository::remove(DomainId id)
{
    return _service->deleteTenant(std::move(id));
}

QCoro::Task<> RemoteTenantRepository::reorder(QString keyword, qint64 page, int pageSize, QList<DomainId> previousIds,
                                              QList<DomainId> orderedIds)
{
    // Sends the order before the drag beside the wanted one. Dragging the last of 3, 7, 9 to the
    // front gives previous_ids 3, 7, 9 and ordered_ids 9, 3, 7. The page, its size and the keyword
    // describe the list those ids were taken from.
    Json body = Json::object();
    body["previous_ids"] = jsonIds(previousIds);
    body["ordered_ids"] = jsonIds(orderedIds);
    body["page"] = page;
    body["page_size"] = pageSize;
    addTrimmedName(body, keyword);
    auto reply = _service->reorderTenants(std::move(body));
    co_await std::move(reply);
}

QCoro::Task<QList<ModuleGrant>> RemoteTenantRepository::grants(DomainId companyId)
{
    return _service->grants(std::move(companyId));
}

QCoro::Task<QList<ModuleOption>> RemoteTenantRepository::modules(DomainId companyId)
{
    return _service->modules(std::move(companyId));
}

QCoro::Task<> RemoteTenantRepository::grant(DomainId companyId, DomainId moduleId, GrantDraft draft)
{
    // AppTime::toApi refuses years outside 1000 to 9999; inside the task, so
    // the caller hears of it like of any other failure.
    Json body = Json::object();
    // The body is filled before the service is called, so a refused date ends the task with
    // nothing sent.
    body["status"] = jsonText(draft.status);
    body["starts_at"] = instantOrNull(draft.startsAt);
    body["expires_at"] = instantOrNull(draft.expiresAt);
    auto reply = _service->grant(std::move(companyId), std::move(moduleId), std::move(body));
    co_await std::move(reply);
}

QCoro::Task<> RemoteTenantRepository::renameModule(ModuleOption module, QString name)
{
    return _service->renameModule(std::move(module), std::move(name));
}

QCoro::Task<> RemoteTenantRepository::reorderModules(QList<DomainId> previousIds, QList<DomainId> orderedIds)
{
    // The module list is neither paged nor filtered here, so the two id lists are the whole body.
    Json body = Json::object();
    body["previous_ids"] = jsonIds(previousIds);
    body["ordered_ids"] = jsonIds(orderedIds);
    auto reply = _service->reorderModules(std::move(body));
    co_await std::move(reply);
}

} // namespace quorvine::tenancy
