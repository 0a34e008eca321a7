/*
 * Turns each edit in a company's grants dialog into one repository write run through `mutate`. A
 * grant edit checks its rules inside the action, builds a full `GrantDraft` from the caller's copy
 * of the grant and sends it through `saveGrant`; renames and reorders go through `saveName` and
 * `saveOrder`. These static coroutines write first and run `onChanged` only once the write
 * succeeded, and they take their inputs by value, so their frames do not depend on the view model
 * staying alive. While a dragged order is being saved, `_pendingData` covers the loaded data.
 */
#include "tenancy/models/tenant_grants_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/app_time.h"

#include <QStringList>

#include <exception>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

QDateTime endOfDay(QDate day)
{
    return AppTime::fromWallTime(day, QTime(23, 59, 59));
}

// Rounds down to the second, also before 1970, where plain integer division would round towards
// zero. 1500 ms gives 1 and -1 ms gives -(1000 / 1000) = -1, so -1 ms does not share second 0 with
// 999 ms.
qint64 wholeSecond(const QDateTime &instant)
{
    const qint64 ms = instant.toMSecsSinceEpoch();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Takes the callback by value, so that its captures live in this coroutine's frame until the
// reload it started has finished.
QCoro::Task<> runOnChanged(TenantGrantsViewModel::OnChanged onChanged)
{
    // Calling an empty `std::function` throws, which would make a successful write look failed.
    if (!onChanged)
        co_return;
    auto reload = onChanged();
    co_await std::move(reload);
}

} // namespace

TenantGrantsViewModel::TenantGrantsViewModel(std::shared_ptr<TenantRepository> repository, TenantEntry tenant,
                                             bool canEditGrants, bool canWrite, OnChanged onChanged, const Clock &clock,
                                             QObject *parent)
    : ResourceViewModel<GrantData>(parent)
    , _repository(std::move(repository))
    , _tenant(std::move(tenant))
    , _canEditGrants(canEditGrants)
    , _canWrite(canWrite)
    , _onChanged(std::move(onChanged))
    , _clock(&clock)
{
}

std::optional<GrantData> TenantGrantsViewModel::data() const
{
    // The pending order wins even over newer loaded data, so the reload inside `saveOrder` becomes
    // visible only when the pending order is dropped.
    if (_pendingData)
        return _pendingData;
    return loadedData();
}

bool TenantGrantsViewModel::canReorder() const
{
    if (!_canWrite || loading() || saving() || disposed())
        return false;
    const std::optional<GrantData> shown = data();
    return shown && shown->modules().size() > 1;
}

bool TenantGrantsViewModel::permanent() const
{
    return _tenant.tenantType == QStringLiteral("PLATFORM");
}

bool TenantGrantsViewModel::isPermanent(const ModuleOption &module) const
{
    return permanent() || module.builtin;
}

// Covers changes of a grant only; renaming and reordering modules depend on `_canWrite` and stay
// possible for permanent modules.
bool TenantGrantsViewModel::canEdit(const ModuleOption &module) const
{
    return _canEditGrants && !isPermanent(module);
}

// The period includes its start and excludes its expiry: with an expiry of 12:00:00 the grant is
// in force at 11:59:59.999 and no longer at 12:00:00. A missing bound leaves that side open.
bool TenantGrantsViewModel::effective(const ModuleGrant &grant) const
{
    if (grant.entitlementStatus != QStringLiteral("ENABLED"))
        return false;
    const QDateTime now = _clock->now().toUTC();
    if (grant.startsAt && now < *grant.startsAt)
        return false;
    if (grant.expiresAt && !(now < *grant.expiresAt))
        return false;
    return true;
}

QDateTime TenantGrantsViewModel::today() const
{
    return AppTime::toDisplay(_clock->now());
}

void TenantGrantsViewModel::requireEditable(const ModuleOption &module) const
{
    if (!canEdit(module))
        throw ApiFailure(QStringLiteral("此模块授权不可修改"));
}

// A failed `grant` call throws out of the first await, so the companies list is not reloaded for a
// change that was not saved.
QCoro::Task<> TenantGrantsViewModel::saveGrant(std::shared_ptr<TenantRepository> repository, DomainId companyId,
                                               DomainId moduleId, GrantDraft draft, OnChanged onChanged)
{
    auto sent = repository->grant(std::move(companyId), std::move(moduleId), std::move(draft));
    co_await std::move(sent);
    co_await runOnChanged(std::move(onChanged));
}

QCoro::Task<bool> TenantGrantsViewModel::setGrantExpiry(ModuleOption module, std::optional<ModuleGrant> grant,
                                                        std::optional<QDate> day)
{
    // The checks run inside the write, so a refusal shows as its error text.
    Action action = [this, module, grant, day]() -> QCoro::Task<> {
        requireEditable(module);
        // `grant` is the caller's copy, and a load in progress may be replacing the data it was
        // taken from.
        if (loading())
            throw ApiFailure(QStringLiteral("请稍后重试"));
        // No `day` means no expiry at all, which also passes the order check below.
        const std::optional<QDateTime> expiry = day ? std::optional<QDateTime>(endOfDay(*day)) : std::nullopt;
        const std::optional<QDateTime> start = grant ? grant->startsAt : std::nullopt;
        if (start && expiry && !(*start < *expiry))
            throw ApiFailure(QStringLiteral("到期时间必须晚于生效时间"));
        // A renewal keeps the status and start it finds, so extending a suspended grant leaves it
        // suspended. A new grant is enabled and has no start.
        GrantDraft draft{grant ? grant->entitlementStatus : QStringLiteral("ENABLED"), start, expiry};
        return saveGrant(_repository, _tenant.id, module.id, std::move(draft), _onChanged);
    };
    return mutate(std::move(action));
}

QCoro::Task<bool> TenantGrantsViewModel::toggleStatus(ModuleOption module, ModuleGrant grant)
{
    Action action = [this, module, grant]() -> QCoro::Task<> {
        if (!_canEditGrants || isPermanent(module))
            throw ApiFailure(QStringLiteral("此模块授权不可修改"));
        const QString status = grant.entitlementStatus == QStringLiteral("ENABLED") ? QStringLiteral("SUSPENDED")
                                                                                      : QStringLiteral("ENABLED");
        // Both dates are sent back as they were, so that only the status differs from the caller's
        // copy.
        return saveGrant(_repository, _tenant.id, module.id, GrantDraft{status, grant.startsAt, grant.expiresAt},
                         _onChanged);
    };
    return mutate(std::move(action));
}

// Nothing is erased here: the grant is saved with status "REVOKED" and its old dates.
// `toggleStatus` would turn that status into "ENABLED" again.
QCoro::Task<bool> TenantGrantsViewModel::deleteGrant(ModuleOption module, ModuleGrant grant)
{
    Action action = [this, module, grant]() -> QCoro::Task<> {
        requireEditable(module);
        return saveGrant(_repository, _tenant.id, module.id,
                         GrantDraft{QStringLiteral("REVOKED"), grant.startsAt, grant.expiresAt}, _onChanged);
    };
    return mutate(std::move(action));
}

QCoro::Task<bool> TenantGrantsViewModel::updateDate(ModuleOption module, ModuleGrant grant, GrantTimeField field,
                                                    QDate day)
{
    const QTime time = field == GrantTimeField::startsAt ? QTime(0, 0, 0) : QTime(23, 59, 59);
    // `Qt::UTC` only carries the date and clock fields here; `updateTime` passes them to
    // `AppTime::fromWallTime`, which reads them as wall time.
    return updateTime(std::move(module), std::move(grant), field, QDateTime(day, time, Qt::UTC));
}

QCoro::Task<bool> TenantGrantsViewModel::updateTime(ModuleOption module, ModuleGrant grant, GrantTimeField field,
                                                    QDateTime wall)
{
    Action action = [this, module, grant, field, wall]() -> QCoro::Task<> {
        requireEditable(module);
        QDateTime instant = AppTime::fromWallTime(wall);
        const std::optional<QDateTime> &current = field == GrantTimeField::startsAt ? grant.startsAt : grant.expiresAt;
        // Keeps the stored instant when the edit stays within the same second. A stored
        // 08:00:00.400 confirmed as 08:00:00 is sent with its 400 ms instead of being shifted by
        // them.
        if (current && wholeSecond(*current) == wholeSecond(instant))
            instant = *current;
        // Just the edited bound takes the new instant; the other comes from the grant, so the
        // check below compares the pair that would be saved.
        const std::optional<QDateTime> start = field == GrantTimeField::startsAt ? std::optional(instant) : grant.startsAt;
        const std::optional<QDateTime> expiry =
            field == GrantTimeField::expiresAt ? std::optional(instant) : grant.expiresAt;
        if (start && expiry && !(*start < *expiry))
            throw ApiFailure(QStringLiteral("到期时间必须晚于生效时间"));
        return saveGrant(_repository, _tenant.id, module.id, GrantDraft{grant.entitlementStatus, start, expiry},
                         _onChanged);
    };
    return mutate(std::move(action));
}

QString TenantGrantsViewModel::normalizeMenuName(const QString &text)
{
    QStringList levels = text.split(QLatin1Char(':'));
    for (QString &level : levels)
        level = level.trimmed();
    return levels.join(QLatin1Char(':'));
}

std::optional<QString> TenantGrantsViewModel::validateMenuName(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("请输入名称");
    const QStringList levels = trimmed.split(QLatin1Char(':'));
    for (const QString &level : levels) {
        // Splitting keeps empty parts, so "a::b", ":a" and "a:" are all refused, while "a:b"
        // passes.
        if (level.trimmed().isEmpty())
            return QStringLiteral("每级菜单名称不能为空");
    }
    return std::nullopt;
}

QString TenantGrantsViewModel::formatGrantTime(const QDateTime &instant)
{
    // The ISO text starts with the date, as in 2024-05-01T08:30:00, so its first ten characters
    // are the day after conversion to display time.
    return AppTime::toDisplay(instant).toString(Qt::ISODate).left(10);
}

QCoro::Task<> TenantGrantsViewModel::renameModule(ModuleOption module, QString name)
{
    return runRename(std::move(module), std::move(name));
}

QCoro::Task<> TenantGrantsViewModel::runRename(ModuleOption module, QString name)
{
    if (!_canWrite)
        throw ApiFailure(QStringLiteral("此模块不可修改"));
    const QString normalized = normalizeMenuName(name);
    // Checked before `mutate`, so a bad name reaches the form as a field error and no write
    // starts.
    if (const std::optional<QString> message = validateMenuName(normalized))
        throw FieldFailures({{QStringLiteral("name"), *message}});
    const QPointer<TenantGrantsViewModel> self(this);
    // The lambda itself is no coroutine: it hands copies to `saveName`, whose frame then owns
    // them, so the closure may be destroyed while the write runs.
    Action action = [repository = _repository, module, normalized, onChanged = _onChanged] {
        return saveName(repository, module, normalized, onChanged);
    };
    auto writing = mutate(std::move(action));
    const bool saved = co_await std::move(writing);
    if (saved)
        co_return;
    // `mutate` answers only true or false, so the reason is read back from `error()`. The view
    // model may have been destroyed during the await, and then the general text is used.
    const std::optional<QString> error = self ? self->error() : std::nullopt;
    throw ApiFailure(error && !error->isEmpty() ? *error : QStringLiteral("保存失败，请重试"));
}

QCoro::Task<> TenantGrantsViewModel::saveName(std::shared_ptr<TenantRepository> repository, ModuleOption module,
                                              QString name, OnChanged onChanged)
{
    auto sent = repository->renameModule(std::move(module), std::move(name));
    co_await std::move(sent);
    co_await runOnChanged(std::move(onChanged));
}

QCoro::Task<bool> TenantGrantsViewModel::reorder(QString fromCode, QString toCode)
{
    const std::optional<GrantData> shown = data();
    if (!canReorder() || !shown || !shown->tree().areSiblings(fromCode, toCode))
        co_return false;
    const QList<ModuleOption> ordered = shown->move(fromCode, toCode);
    QList<DomainId> previousIds;
    QList<DomainId> orderedIds;
    // The ids are sent as a pair, the order the operator saw and the order wanted. With modules 1,
    // 2, 3 shown and 2, 1, 3 after the move, `previousIds` is 1, 2, 3 and `orderedIds` is 2, 1, 3.
    for (const ModuleOption &module : shown->modules())
        previousIds.append(module.id);
    for (const ModuleOption &module : ordered)
        orderedIds.append(module.id);
    // Set before the write starts, so `data()` answers the new order while the save is still
    // running.
    _pendingData = GrantData(ordered, shown->grants());
    Action action = [self = QPointer<TenantGrantsViewModel>(this), repository = _repository, previousIds, orderedIds,
                     onChanged = _onChanged] {
        return saveOrder(self, repository, previousIds, orderedIds, onChanged);
    };
    const QPointer<TenantGrantsViewModel> self(this);
    auto writing = mutate(std::move(action), false);
    const bool saved = co_await std::move(writing);
    // A refused write never ran the action, which clears the order itself.
    if (self && !saved && self->_pendingData) {
        self->_pendingData.reset();
        self->notify();
    }
    co_return saved;
}

QCoro::Task<> TenantGrantsViewModel::saveOrder(QPointer<TenantGrantsViewModel> self,
                                               std::shared_ptr<TenantRepository> repository,
                                               QList<DomainId> previousIds, QList<DomainId> orderedIds,
                                               OnChanged onChanged)
{
    try {
        auto sent = repository->reorderModules(std::move(previousIds), std::move(orderedIds));
        co_await std::move(sent);
        if (self) {
            // Reloads while the pending order still covers the data; dropping it earlier would
            // bring the old order back until the reload arrived.
            auto reload = self->refresh();
            co_await std::move(reload);
        }
        co_await runOnChanged(std::move(onChanged));
    } catch (...) {
        // After a failure `data()` falls back to the loaded order, and the rethrow lets the caller
        // of this coroutine see the error.
        if (self)
            self->_pendingData.reset();
        throw;
    }
    if (self)
        self->_pendingData.reset();
}

QCoro::Task<GrantData> TenantGrantsViewModel::fetch()
{
    return load(_repository, _tenant.id);
}

// The requests run one after the other, so a failed modules request throws before the grants are
// asked for. Nothing here touches the view model.
QCoro::Task<GrantData> TenantGrantsViewModel::load(std::shared_ptr<TenantRepository> repository, DomainId id)
{
    auto modulesReply = repository->modules(id);
    QList<ModuleOption> modules = co_await std::move(modulesReply);
    auto grantsReply = repository->grants(id);
    const QList<ModuleGrant> grants = co_await std::move(grantsReply);
    co_return GrantData::fromReplies(std::move(modules), grants);
}

} // namespace quorvine::tenancy
