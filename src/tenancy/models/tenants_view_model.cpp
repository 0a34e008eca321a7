/*
 * Pages through the companies and sends each change of one to the repository. Permissions come
 * from the `_access` snapshot, and the methods check them before they write. Status changes and
 * deletions go through `mutate`, dragging through `_reorder`, whose pending rows `data()` shows in
 * place of the loaded ones, while `saveTenant` writes directly so that its exceptions reach the
 * form. Callbacks and code after an await reach this object through a `QPointer`, since it may be
 * gone by then.
 */
#include "tenancy/models/tenants_view_model.h"

#include "foundation/api_failure.h"
#include "tenancy/models/refused.h"
#include "tenancy/models/tenant_grants_view_model.h"
#include "tenancy/models/user_input_rules.h"

#include <QRegularExpression>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

// The first entry wins if a key occurs twice. None means the key is absent, which differs from a
// field that was left empty.
std::optional<QString> valueOf(const EditorValues &values, const QString &key)
{
    for (const auto &[name, text] : values) {
        if (name == key)
            return text;
    }
    return std::nullopt;
}

std::optional<QString> trimmedValueOf(const EditorValues &values, const QString &key)
{
    const std::optional<QString> value = valueOf(values, key);
    return value ? std::optional<QString>(value->trimmed()) : std::nullopt;
}

} // namespace

TenantsViewModel::TenantsViewModel(std::shared_ptr<TenantRepository> repository, authorization::AccessSnapshot access,
                                   const Clock &clock, QObject *parent)
    : PagedViewModel<TenantEntry>(parent)
    , _repository(std::move(repository))
    , _access(std::move(access))
    , _clock(&clock)
{
}

std::optional<TenantsViewModel::Page> TenantsViewModel::data() const
{
    const std::optional<Page> &loaded = loadedData();
    // A pending order needs a loaded page as well, because the total, page number and page size
    // are taken from it.
    if (!loaded || !_reorder.isPending())
        return loaded;
    return Page(*_reorder.pending(), loaded->total(), loaded->page(), loaded->pageSize());
}

bool TenantsViewModel::canWrite() const
{
    return _access.allows(writeCode);
}

bool TenantsViewModel::canCreate() const
{
    return _access.administrator() && canWrite();
}

bool TenantsViewModel::canReorder() const
{
    // A second drag has to wait for the first, since it would start from rows whose order is not
    // yet saved.
    if (!canRead() || !canWrite() || loading() || saving() || disposed() || _reorder.isPending())
        return false;
    const std::optional<Page> shown = data();
    return shown && shown->items().size() > 1;
}

QCoro::Task<TenantsViewModel::Page> TenantsViewModel::fetch()
{
    return _repository->list(_keyword.trimmed(), page(), pageSize());
}

QCoro::Task<> TenantsViewModel::search(QString keyword)
{
    if (disposed() || saving() || !canRead())
        return nothingToDo();
    // Stored before the page is reset, because `fetch` reads the keyword from this field. A
    // refused search leaves the old keyword in place.
    _keyword = keyword.trimmed();
    return resetPage();
}

// Static with a `QPointer` parameter, so a callback that fires after the list was destroyed ends
// quietly instead of using a dead object.
QCoro::Task<> TenantsViewModel::refreshIfAlive(QPointer<TenantsViewModel> self)
{
    if (!self)
        co_return;
    auto reload = self->refresh();
    co_await std::move(reload);
}

QCoro::Task<bool> TenantsViewModel::reorder(int from, int to)
{
    const std::optional<Page> shown = data();
    if (!shown)
        return refused();
    const QPointer<TenantsViewModel> self(this);
    // Keyword, page and size are captured with the drag, so the ids are sent with the list they
    // were taken from even if those values change later.
    ReorderController<TenantEntry>::Save save = [repository = _repository, keyword = _keyword.trimmed(),
                                                 page = shown->page(),
                                                 size = static_cast<int>(shown->pageSize())](
                                                    QList<DomainId> previousIds, QList<DomainId> orderedIds) {
        return repository->reorder(keyword, page, size, std::move(previousIds), std::move(orderedIds));
    };
    return _reorder.reorder(
        canReorder(), [](const TenantEntry &company) { return company.id; }, shown->items(), to, from, this,
        [self] { return refreshIfAlive(self); }, std::move(save));
}

std::optional<QString> TenantsViewModel::codeError(const std::optional<QString> &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9_-]{1,64}$"));
    // Absent, empty and blank codes count as not given and pass. " AB-1 " passes after trimming,
    // while "ab-1" fails for its lower case letters.
    const QString code = text.value_or(QString()).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    if (!pattern.match(code).hasMatch())
        return QStringLiteral("公司编码限 1–64 位大写字母、数字、下划线或短横线");
    return std::nullopt;
}

QCoro::Task<std::optional<CreatedAccount>> TenantsViewModel::saveTenant(EditorValues values,
                                                                         std::optional<TenantEntry> company)
{
    return runSave(std::move(values), std::move(company));
}

QCoro::Task<std::optional<CreatedAccount>> TenantsViewModel::runSave(EditorValues values,
                                                                      std::optional<TenantEntry> company)
{
    // `self` and the own `repository` reference are taken before the first await; after it the
    // coroutine uses locals and `self` instead of members.
    const QPointer<TenantsViewModel> self(this);
    const std::shared_ptr<TenantRepository> repository = _repository;
    std::optional<CreatedAccount> created;
    if (!company) {
        if (!canCreate())
            throw ApiFailure(QStringLiteral("仅平台管理员可开通公司"));
        const std::optional<QString> phone = trimmedValueOf(values, QStringLiteral("phone"));
        const QString nickname = normalizeUserName(valueOf(values, QStringLiteral("nickname")).value_or(QString()));
        const std::optional<QString> code = trimmedValueOf(values, QStringLiteral("tenant_code"));
        // The three rules are all checked before throwing, so the form can mark each bad field at
        // once.
        FieldFailures::Fields failures;
        if (const std::optional<QString> message = optionalPhoneError(phone))
            failures.append({QStringLiteral("phone"), *message});
        if (const std::optional<QString> message = userNameError(nickname))
            failures.append({QStringLiteral("nickname"), *message});
        if (const std::optional<QString> message = codeError(code))
            failures.append({QStringLiteral("tenant_code"), *message});
        if (!failures.isEmpty())
            throw FieldFailures(std::move(failures));

        TenantDraft draft;
        draft.name = trimmedValueOf(values, QStringLiteral("name")).value_or(QString());
        draft.code = code;
        draft.administrator.nickname = nickname;
        // A blank phone passes the check above but is left unset in the draft, rather than sent as
        // an empty text.
        if (phone && !phone->isEmpty())
            draft.administrator.phone = phone;
        auto creating = repository->create(std::move(draft));
        created = co_await std::move(creating);
    } else {
        if (!canWrite())
            throw ApiFailure(QStringLiteral("无权编辑该公司"));
        // Needed besides the permission: a built-in company cannot be renamed even with WRITE.
        if (!company->isMutable())
            throw ApiFailure(QStringLiteral("平台内置公司不可编辑"));
        auto renaming = repository->update(company->id,
                                           trimmedValueOf(values, QStringLiteral("name")).value_or(QString()));
        co_await std::move(renaming);
    }
    // The write is done by now. The reload is skipped if the list is gone or its viewer may not
    // read, and a creation still answers its account.
    if (self && self->canRead()) {
        auto reload = self->refresh();
        co_await std::move(reload);
    }
    co_return created;
}

QCoro::Task<bool> TenantsViewModel::toggleStatus(TenantEntry company)
{
    if (!canWrite() || !company.isMutable())
        return refused();
    const QString status = company.enabled() ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED");
    // Captures the id and the repository instead of `this`, so the request does not depend on the
    // list staying alive.
    Action action = [repository = _repository, id = company.id, status] { return repository->setStatus(id, status); };
    return mutate(std::move(action));
}

QCoro::Task<bool> TenantsViewModel::remove(TenantEntry company)
{
    if (!canWrite() || !company.isMutable())
        return refused();
    Action action = [repository = _repository, id = company.id] { return repository->remove(id); };
    return mutate(std::move(action));
}

// The permissions are fixed at this moment. Grants are editable just for a "CUSTOMER" company,
// while `write` alone covers module names and order. No parent is passed, so the caller must
// delete the result.
TenantGrantsViewModel *TenantsViewModel::grants(const TenantEntry &company)
{
    const bool write = canWrite();
    const QPointer<TenantsViewModel> self(this);
    return new TenantGrantsViewModel(_repository, company, company.tenantType == QStringLiteral("CUSTOMER") && write,
                                     write, [self] { return refreshIfAlive(self); }, *_clock);
}

} // namespace quorvine::tenancy
