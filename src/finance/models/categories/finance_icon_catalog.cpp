#include "finance/models/categories/finance_icon_catalog.h"

#include "finance/data/repositories/remote_finance_repository.h"
#include "foundation/api_failure.h"

#include <QPointer>
#include <QSet>

#include <exception>
#include <utility>

namespace quorvine::finance {

using namespace foundation;

namespace {

QCoro::Task<FinanceIconCatalog::Icons> readyIcons(FinanceIconCatalog::Icons icons)
{
    co_return icons;
}

bool hasStatus(const std::exception_ptr &failure, int status)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &api) {
        return api.status() == status;
    } catch (...) {
        return false;
    }
}

QList<DomainId> idsOf(const QList<FinanceIcon> &icons)
{
    QList<DomainId> ids;
    ids.reserve(icons.size());
    for (const FinanceIcon &icon : icons)
        ids.append(icon.id);
    return ids;
}

} // namespace

QList<FinanceIcon> rolledBackIconOrder(const QList<FinanceIcon> &previous, const QList<FinanceIcon> &current)
{
    QHash<DomainId, FinanceIcon> present;
    for (const FinanceIcon &icon : current)
        present.insert(icon.id, icon);
    QList<FinanceIcon> order;
    order.reserve(current.size());
    QSet<DomainId> placed;
    for (const FinanceIcon &icon : previous) {
        const auto found = present.constFind(icon.id);
        if (found != present.cend() && !placed.contains(icon.id)) {
            placed.insert(icon.id);
            order.append(*found);
        }
    }
    for (const FinanceIcon &icon : current) {
        if (!placed.contains(icon.id)) {
            placed.insert(icon.id);
            order.append(icon);
        }
    }
    return order;
}

FinanceIconCatalog::FinanceIconCatalog(RemoteFinanceRepository &repository, QObject *parent)
    : DisposeGuard(parent)
    , _repository(repository)
    , _icons(std::make_shared<const QList<FinanceIcon>>())
{
}

FinanceIconCatalog::~FinanceIconCatalog() = default;

std::optional<QString> FinanceIconCatalog::url(const DomainId &id) const
{
    const auto found = _urls.constFind(id);
    if (found == _urls.cend())
        return std::nullopt;
    return *found;
}

QCoro::Task<FinanceIconCatalog::Icons> FinanceIconCatalog::load(bool refresh)
{
    if (!refresh && _ready)
        return readyIcons(_icons);
    if (!_inFlight) {
        _inFlight.emplace();
        const quint64 token = ++_loadToken;
        // Registered before the request starts, so every caller meanwhile joins it.
        detach(fetchInto(QPointer<FinanceIconCatalog>(this), &_repository, *_inFlight, token), "finance icon load");
    }
    return _inFlight->wait();
}

QCoro::Task<> FinanceIconCatalog::fetchInto(QPointer<FinanceIconCatalog> self, RemoteFinanceRepository *repository,
                                            AsyncCompletion<Icons> completion, quint64 token)
{
    QList<FinanceIcon> received;
    std::exception_ptr failure;
    try {
        auto request = repository->icons();
        received = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    Icons icons;
    if (self && self->_loadToken == token)
        self->_inFlight.reset();
    if (!failure) {
        // A catalog ended meanwhile keeps what it had.
        if (self && !self->disposed()) {
            self->replace(std::move(received));
            icons = self ? self->_icons : nullptr;
        }
        if (!icons)
            icons = std::make_shared<const QList<FinanceIcon>>(std::move(received));
    }
    if (failure)
        completion.fail(failure);
    else
        completion.complete(std::move(icons));
}

void FinanceIconCatalog::replace(QList<FinanceIcon> icons)
{
    _loaded = true;
    install(std::move(icons));
}

void FinanceIconCatalog::install(QList<FinanceIcon> icons)
{
    bool ready = _loaded;
    QHash<DomainId, QString> urls;
    urls.reserve(icons.size());
    for (const FinanceIcon &icon : std::as_const(icons)) {
        ready = ready && !icon.url.isEmpty();
        urls.insert(icon.id, icon.url);
    }
    _icons = std::make_shared<const QList<FinanceIcon>>(std::move(icons));
    _urls = std::move(urls);
    _ready = ready;
    notifyListeners();
}

QCoro::Task<> FinanceIconCatalog::reorder(QList<FinanceIcon> ordered)
{
    QList<FinanceIcon> previous = *_icons;
    install(ordered);
    return reorderAndRollBack(QPointer<FinanceIconCatalog>(this), &_repository, std::move(previous),
                              std::move(ordered));
}

QCoro::Task<> FinanceIconCatalog::reorderAndRollBack(QPointer<FinanceIconCatalog> self,
                                                     RemoteFinanceRepository *repository,
                                                     QList<FinanceIcon> previous, QList<FinanceIcon> ordered)
{
    std::exception_ptr failure;
    try {
        auto request = repository->reorderIcons(idsOf(previous), idsOf(ordered));
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (self && !self->disposed()) {
        self->install(rolledBackIconOrder(previous, *self->_icons));
        if (self && hasStatus(failure, 409))
            co_await reloadQuietly(self);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<FinanceIcon> FinanceIconCatalog::upload(PickedFile file)
{
    return uploadAndPlace(QPointer<FinanceIconCatalog>(this), &_repository, std::move(file));
}

QCoro::Task<FinanceIcon> FinanceIconCatalog::uploadAndPlace(QPointer<FinanceIconCatalog> self,
                                                            RemoteFinanceRepository *repository, PickedFile file)
{
    auto request = repository->uploadIcon(std::move(file));
    FinanceIcon icon = co_await std::move(request);
    if (self && !self->disposed()) {
        QList<FinanceIcon> icons{icon};
        for (const FinanceIcon &each : *self->_icons) {
            if (each.id != icon.id)
                icons.append(each);
        }
        self->install(std::move(icons));
    }
    co_return icon;
}

QCoro::Task<> FinanceIconCatalog::deleteIcon(DomainId id)
{
    return deleteAndDrop(QPointer<FinanceIconCatalog>(this), &_repository, std::move(id));
}

QCoro::Task<> FinanceIconCatalog::deleteAndDrop(QPointer<FinanceIconCatalog> self,
                                                RemoteFinanceRepository *repository, DomainId id)
{
    std::exception_ptr failure;
    try {
        auto request = repository->deleteIcon(id);
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The icon may be gone on the service: the list then shows that.
        if (self && !self->disposed() && hasStatus(failure, 404))
            co_await reloadQuietly(self);
        std::rethrow_exception(failure);
    }
    if (self && !self->disposed()) {
        QList<FinanceIcon> icons;
        for (const FinanceIcon &each : *self->_icons) {
            if (each.id != id)
                icons.append(each);
        }
        self->install(std::move(icons));
    }
}

QCoro::Task<> FinanceIconCatalog::reloadQuietly(QPointer<FinanceIconCatalog> self)
{
    if (!self)
        co_return;
    try {
        auto reloading = self->load(true);
        co_await std::move(reloading);
    } catch (...) {
        // The failure being reported is the write's, not the reload's.
    }
}

void FinanceIconCatalog::dispose()
{
    ++_loadToken;
    DisposeGuard::dispose();
}

} // namespace quorvine::finance
