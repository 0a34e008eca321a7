/*
 * Runs the users list. The filter methods store a criterion, go back to the first page and reload;
 * `fetch` turns the stored criteria into one repository query and, on the way, brings two side
 * resources up to date, which load independently of the list. Deletion runs as an action under
 * `mutate`. A detail made here reports back through guarded callbacks, which can mark the overview
 * stale or reload the list when a listed AI flag is out of date.
 */
#include "analytics/models/orvik_users_view_model.h"

#include "analytics/models/orvik_user_detail_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/pinyin_converter.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <utility>

namespace quorvine::analytics {

using namespace foundation;

namespace {

// Takes the pointer by value: the coroutine frame then keeps the repository alive until the
// request ends, whatever happens to the view model.
QCoro::Task<UsersOverview> loadOverview(std::shared_ptr<OrvikUsersRepository> repository)
{
    auto request = repository->overview();
    co_return co_await std::move(request);
}

QCoro::Task<PaymentOptions> loadPaymentItems(std::shared_ptr<OrvikUsersRepository> repository)
{
    auto request = repository->paymentSkus();
    const QList<PaymentSku> skus = co_await std::move(request);
    co_return OrvikUsersViewModel::paymentItemsOf(skus);
}

QString sortKeyOf(const QString &name)
{
    // Spaces and case must not affect the order: a transliteration "Yue Ka" becomes the key
    // "yueka".
    QString key = PinyinConverter::toLatin(name.trimmed());
    key.removeIf([](QChar unit) { return unit.isSpace(); });
    return key.toLower();
}

} // namespace

OrvikUsersViewModel::OrvikUsersViewModel(std::shared_ptr<OrvikUsersRepository> repository, bool canRead,
                                         bool canWrite, AnalyticsAction onAiIssuesChanged, const Clock &clock,
                                         Scheduler &scheduler, QObject *parent)
    : PagedResourceViewModel(parent)
    , _repository(std::move(repository))
    , _canRead(canRead)
    , _canWrite(canWrite)
    , _onAiIssuesChanged(std::move(onAiIssuesChanged))
    , _clock(clock)
    , _scheduler(scheduler)
{
    // The loaders capture the repository instead of `this`, so a load still running never reaches
    // into the list.
    const std::shared_ptr<OrvikUsersRepository> users = _repository;
    _overview = new OrvikUsersResource<UsersOverview>([users] { return loadOverview(users); }, overviewLifetime,
                                                      canRead, clock, this);
    _paymentItems = new OrvikUsersResource<PaymentOptions>([users] { return loadPaymentItems(users); },
                                                           paymentOptionsLifetime, canRead, clock, this);
    setInitialPageSize(initialPageSize);
}

QCoro::Task<> OrvikUsersViewModel::initialize()
{
    // Returns a finished task, because `refresh` would end in the permission failure thrown by
    // `fetch`. The lambda captures nothing, so the task does not depend on the temporary.
    if (!_canRead)
        return []() -> QCoro::Task<> { co_return; }();
    return refresh();
}

QCoro::Task<UsersPage> OrvikUsersViewModel::fetch()
{
    if (!_canRead)
        throw ApiFailure(QStringLiteral("当前角色没有Orvik用户查看权限"));
    // Both calls only start a load and return, so the list does not wait for them. With data
    // present, a page change 20 s after the overview's last load began sends no overview request,
    // as 20 is below its 60 s.
    _overview->ensureLoaded();
    _paymentItems->ensureLoaded();
    // A copy of the page and filters: a filter changed while the request runs does not alter it.
    OrvikUsersQuery query{page(), pageSize(), _keyword, _paymentSkuCode, _kol, _lastVisitAscending};
    const std::shared_ptr<OrvikUsersRepository> repository = _repository;
    auto request = repository->users(std::move(query));
    co_return co_await std::move(request);
}

QCoro::Task<> OrvikUsersViewModel::search(QString text)
{
    _keyword = text.trimmed();
    // The filter and page must both be set before `refresh`, since `fetch` reads them. Page 5 of
    // the old result may not exist under the new filter.
    setFirstPageQuietly();
    return refresh();
}

QCoro::Task<> OrvikUsersViewModel::payment(std::optional<QString> code)
{
    // No value is the code of the "all payments" entry that `paymentItemsOf` puts first.
    _paymentSkuCode = std::move(code);
    setFirstPageQuietly();
    return refresh();
}

QCoro::Task<> OrvikUsersViewModel::promotion(std::optional<bool> kol)
{
    _kol = kol;
    setFirstPageQuietly();
    return refresh();
}

QCoro::Task<> OrvikUsersViewModel::sort(std::optional<bool> ascending)
{
    _lastVisitAscending = ascending;
    setFirstPageQuietly();
    return refresh();
}

QCoro::Task<bool> OrvikUsersViewModel::deleteUser(DomainId userId, AdminPassword password)
{
    // Shared so the action stays copyable; the password is wiped when the
    // last holder (the action, or the running deletion) ends.
    auto secret = std::make_shared<AdminPassword>(std::move(password));
    // Moving the password out makes this action good for one run only.
    Action action = [this, userId, secret]() { return runDelete(userId, std::move(*secret)); };
    return mutate(std::move(action));
}

QCoro::Task<> OrvikUsersViewModel::runDelete(DomainId userId, AdminPassword password)
{
    // Deletion needs the read right as well as the write right. Checked inside the action, a
    // refusal surfaces as an exception just like a failed request.
    if (!_canRead || !_canWrite)
        throw ApiFailure(QStringLiteral("当前角色没有Orvik用户编辑权限"));
    const QPointer<OrvikUsersViewModel> self(this);
    const std::shared_ptr<OrvikUsersRepository> repository = _repository;
    auto request = repository->deleteUser(std::move(userId), std::move(password));
    co_await std::move(request);
    // The list may be gone or disposed by the time the deletion ends. `self` is tested first,
    // because `disposed()` needs a living object.
    if (!self || disposed())
        co_return;
    // Makes the next list `fetch` load the overview again even within its 60 s.
    _overview->invalidate();
}

OrvikUserDetailViewModel *OrvikUsersViewModel::detail(DomainId userId)
{
    // The detail may outlive this list (its dialog closes later): both
    // callbacks check that the list is still there.
    const QPointer<OrvikUsersViewModel> self(this);
    const QPointer<OrvikUsersResource<UsersOverview>> overview(_overview);
    auto loaded = [self](const OrvikUser &user) {
        if (self)
            self->checkAiIssues(user);
    };
    auto invalidate = [overview] {
        if (overview)
            overview->invalidate();
    };
    // No parent is given, so destroying the list leaves the detail alive.
    return new OrvikUserDetailViewModel(_repository, std::move(userId), _canRead, _canWrite, std::move(loaded),
                                        std::move(invalidate), _scheduler, _clock);
}

void OrvikUsersViewModel::checkAiIssues(const OrvikUser &user)
{
    if (disposed())
        return;
    const std::optional<UsersPage> shown = loadedData();
    if (!shown)
        return;
    // Only the loaded page is searched; a user on another page triggers nothing.
    const auto row = std::find_if(shown->items.cbegin(), shown->items.cend(),
                                  [&user](const OrvikUser &listed) { return listed.id == user.id; });
    // Equal flags stop here, otherwise each detail load would reload the list. Listed true against
    // a fresh false goes on.
    if (row == shown->items.cend() || row->hasMissingAiContent == user.hasMissingAiContent)
        return;
    const QPointer<OrvikUsersViewModel> self(this);
    detach(refresh(), "project users after an AI change");
    // The guard comes before the member is read, in case the list is destroyed while `refresh`
    // starts. Calling an empty `std::function` would throw.
    if (self && _onAiIssuesChanged)
        detach(_onAiIssuesChanged(), "missing AI content badge");
}

PaymentOptions OrvikUsersViewModel::paymentItemsOf(const QList<PaymentSku> &skus)
{
    // Transliteration is the slow step: once per SKU, never inside the sort.
    QList<QString> keys;
    keys.reserve(skus.size());
    for (const PaymentSku &sku : skus)
        keys.append(sortKeyOf(sku.name));
    // Positions are sorted instead of the SKUs, so `keys` stays aligned with the input.
    QList<qsizetype> order(skus.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal keys fall back to the raw name, then to the code.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
        if (keys.at(left) != keys.at(right))
            return keys.at(left) < keys.at(right);
        if (skus.at(left).name != skus.at(right).name)
            return skus.at(left).name < skus.at(right).name;
        return skus.at(left).code < skus.at(right).code;
    });

    // Seeded with the "all payments" label, so a SKU of that very name also gets its code. For
    // names A, B, A, `repeated` ends as {A}: both A rows show their code and B stays plain.
    QSet<QString> seen{allPayments};
    QSet<QString> repeated;
    for (const PaymentSku &sku : skus) {
        if (seen.contains(sku.name))
            repeated.insert(sku.name);
        seen.insert(sku.name);
    }

    PaymentOptions options{{std::nullopt, allPayments}};
    QHash<QString, qsizetype> positions;
    for (const qsizetype index : std::as_const(order)) {
        const PaymentSku &sku = skus.at(index);
        QString label = repeated.contains(sku.name) ? sku.name + QStringLiteral("（") + sku.code + QStringLiteral("）")
                                                    : sku.name;
        const auto known = positions.constFind(sku.code);
        // A code already listed keeps its place and takes the later label. One code under "Ant"
        // and then "Bee" gives a single option at Ant's position, labelled "Bee".
        if (known != positions.cend()) {
            options[*known].label = std::move(label);
            continue;
        }
        // The size before the append is the new entry's index; the first SKU gets 1, as 0 is the
        // "all payments" entry.
        positions.insert(sku.code, options.size());
        options.append({sku.code, std::move(label)});
    }
    return options;
}

void OrvikUsersViewModel::dispose()
{
    // The side resources end first; `ensureLoaded` on a disposed one starts nothing.
    _overview->dispose();
    _paymentItems->dispose();
    PagedResourceViewModel::dispose();
}

} // namespace quorvine::analytics
