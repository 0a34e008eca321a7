/*
 * Registers locally stored icon ids with the service and adds the resulting icons to the loaded
 * catalog. move() starts one detached run() or joins the one in progress; run() calls
 * registerPending(), which lets registerIcons() do the requests and the rewriting of the store,
 * then merges the result. The steps are static and share a State by shared pointer, so a run can
 * finish after its owner is destroyed. The disposed flag is read again after suspensions, and
 * `done` ends the move for this object.
 */
#include "finance/models/flows/finance_legacy_icons.h"

#include "finance/data/finance_draft_store.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/json.h"

#include <QHash>

#include <utility>

namespace quorvine::finance {

using namespace foundation;

namespace {

//! Replies of a service that will never take the icon.
bool refusesIcon(int status)
{
    // Other statuses leave the icon open for another run: a 500, for example, sets `retry` in
    // registerIcons().
    return status == 400 || status == 403 || status == 404 || status == 422;
}

//! The asset id of a stored element; none for anything but an object with a valid id text.
std::optional<DomainId> storedIconId(const Json &element)
{
    if (!element.is_object())
        return std::nullopt;
    const auto found = element.find("id");
    if (found == element.end())
        return std::nullopt;
    // An id that does not parse counts as no id: the element is then skipped for registration but
    // kept in the stored list.
    try {
        return DomainId::fromJson(*found);
    } catch (...) {
        return std::nullopt;
    }
}

//! The icons by id, each id once at its first place, later records winning.
struct IconMap
{
    // Both members hold the same ids; icons() dereferences the lookup unchecked and relies on
    // that, so additions must go through put().
    QList<DomainId> order;
    QHash<DomainId, FinanceIcon> byId;

    void put(const FinanceIcon &icon)
    {
        const auto found = byId.find(icon.id);
        if (found == byId.end()) {
            order.append(icon.id);
            byId.insert(icon.id, icon);
        } else {
            *found = icon;
        }
    }

    bool contains(const DomainId &iconId) const { return byId.contains(iconId); }

    QList<FinanceIcon> icons() const
    {
        QList<FinanceIcon> list;
        list.reserve(order.size());
        for (const DomainId &iconId : order)
            list.append(*byId.constFind(iconId));
        return list;
    }
};

} // namespace

FinanceLegacyIcons::FinanceLegacyIcons(RemoteFinanceRepository &repository, FinanceDraftStore *drafts,
                                       QString draftScope, bool canWrite)
    : _state(std::make_shared<State>())
{
    _state->repository = &repository;
    _state->drafts = drafts;
    // Folding the three conditions into one flag lets pending() stop a move early, so
    // registerIcons() may use `drafts` without a null test.
    _state->canWrite = canWrite && drafts && !draftScope.isEmpty();
    _state->key = draftScope + QStringLiteral(".custom-icons");
}

bool FinanceLegacyIcons::pending() const
{
    return _state->canWrite && !_state->done && !_state->disposed;
}

QCoro::Task<> FinanceLegacyIcons::move(QPointer<FinanceIconCatalog> catalog)
{
    // The local copy keeps the state alive across the wait below, even when this object is
    // destroyed meanwhile.
    const StatePointer state = _state;
    if (!pending() || !catalog)
        co_return;
    std::optional<AsyncCompletion<void>> running = state->running;
    if (!running) {
        running.emplace();
        // Stored before run() is called, because a coroutine starts at once and may end without
        // suspending. It resets this field when it ends, so storing it later would leave a
        // finished completion for the next caller to join.
        state->running = running;
        detach(run(state, std::move(catalog), *running), "legacy finance icons");
    }
    auto waiting = running->wait();
    co_await std::move(waiting);
}

QCoro::Task<> FinanceLegacyIcons::run(StatePointer state, QPointer<FinanceIconCatalog> catalog,
                                      AsyncCompletion<void> ended)
{
    try {
        auto registering = registerPending(state, std::move(catalog));
        co_await std::move(registering);
    } catch (...) {
    }
    // Cleared before completing: a waiter that resumes and calls move() again must start a new
    // run, not join the ended one.
    state->running.reset();
    ended.complete();
}

QCoro::Task<> FinanceLegacyIcons::registerPending(StatePointer state, QPointer<FinanceIconCatalog> catalog)
{
    // The list as it was at the start is kept for comparison, since the catalog may change during
    // the requests.
    const FinanceIconCatalog::Icons given = catalog->icons();
    auto registering = registerIcons(state, *given);
    const QList<FinanceIcon> icons = co_await std::move(registering);
    // The result starts with the given icons, so an equal size means that nothing was registered:
    // 5 distinct icons plus 2 new ones come back as 7.
    if (state->disposed || !catalog || icons.size() == given->size())
        co_return;
    // The registered icons go after whatever the catalog holds by now, so
    // that an icon uploaded meanwhile stays.
    QSet<DomainId> known;
    // The ids of the starting list count as known too, so an icon that left the catalog during the
    // run is not appended again.
    for (const FinanceIcon &icon : *given)
        known.insert(icon.id);
    QList<FinanceIcon> merged = *catalog->icons();
    for (const FinanceIcon &icon : merged)
        known.insert(icon.id);
    bool added = false;
    for (const FinanceIcon &icon : icons) {
        if (!known.contains(icon.id)) {
            known.insert(icon.id);
            merged.append(icon);
            added = true;
        }
    }
    if (added)
        catalog->replace(std::move(merged));
}

QCoro::Task<QList<FinanceIcon>> FinanceLegacyIcons::registerIcons(StatePointer state, QList<FinanceIcon> icons)
{
    // Seeding the map with the catalog's icons means that a stored id the catalog already has
    // needs no request, and is later dropped from the stored list as well.
    IconMap map;
    for (const FinanceIcon &icon : icons)
        map.put(icon);
    FinanceDraftStore *store = state->drafts;
    const QString key = state->key;

    std::optional<QString> stored;
    try {
        auto reading = store->read(key);
        stored = co_await std::move(reading);
    } catch (...) {
        // A store that cannot be read: a later opening tries again.
        co_return map.icons();
    }
    if (state->disposed)
        co_return map.icons();
    // Nothing is stored, so there is nothing to come back for and pending() turns false.
    if (!stored) {
        state->done = true;
        co_return icons;
    }
    // With exceptions switched off, broken text yields a discarded value instead of a throw. Text
    // that is no JSON list is left in the store, and the move counts as done.
    const Json listed = Json::parse(stored->toStdString(), nullptr, false);
    if (listed.is_discarded() || !listed.is_array()) {
        state->done = true;
        co_return icons;
    }

    bool retry = false;
    QSet<DomainId> tried;
    for (const Json &element : listed) {
        if (state->disposed)
            co_return map.icons();
        const std::optional<DomainId> iconId = storedIconId(element);
        // `tried` covers an id listed twice whose first request failed in passing; such an id is
        // in neither the map nor the refused set.
        if (!iconId || map.contains(*iconId) || state->rejected.contains(*iconId) || tried.contains(*iconId))
            continue;
        tried.insert(*iconId);
        bool stop = false;
        try {
            auto request = state->repository->registerIconAsset(*iconId);
            const FinanceIcon registered = co_await std::move(request);
            // Thrown into the handler just below, so that an icon under another id does not enter
            // the map.
            if (registered.id != *iconId)
                throw ApiFailure(iconMismatch);
            map.put(registered);
        } catch (const ApiFailure &failure) {
            const std::optional<int> status = failure.status();
            // A 404 marks the icon as refused and the loop goes on; a 500 asks for a later run but
            // still tries the next icon; a 401 asks for a later run and ends the loop.
            if (status && refusesIcon(*status)) {
                state->rejected.insert(*iconId);
            } else {
                retry = true;
                // Unreachable or signed out: the next icon would fare no better.
                stop = failure.offline() || status == 401;
            }
        } catch (...) {
            retry = true;
        }
        if (stop)
            break;
    }
    if (state->disposed)
        co_return map.icons();

    // What stays is every element without a usable id and every id not in the map. Of 5 elements,
    // with 2 already in the catalog, 1 registered now, 1 refused and 1 failed, the last 2 remain.
    Json remaining = Json::array();
    for (const Json &element : listed) {
        const std::optional<DomainId> iconId = storedIconId(element);
        if (!iconId || !map.contains(*iconId))
            remaining.push_back(element);
    }
    // When nothing was taken the store is not written. An empty stored list has the same size
    // before and after, but still gets its key removed.
    if (remaining.size() < listed.size() || remaining.empty()) {
        try {
            // Written only over the text this run read: a list changed
            // meanwhile is someone else's and stays as it is.
            auto rereading = store->read(key);
            const std::optional<QString> again = co_await std::move(rereading);
            if (state->disposed || again != stored)
                co_return map.icons();
            if (remaining.empty()) {
                auto removing = store->remove(key);
                co_await std::move(removing);
            } else {
                QString text = QString::fromStdString(remaining.dump());
                auto writing = store->write(key, std::move(text));
                co_await std::move(writing);
            }
        } catch (...) {
            // `done` stays false here, so pending() remains true and a later move() reads the list
            // again.
            co_return map.icons();
        }
    }
    // Refused icons do not set `retry`: a list holding nothing else stays stored, yet the move is
    // done.
    if (!retry)
        state->done = true;
    co_return map.icons();
}

} // namespace quorvine::finance
