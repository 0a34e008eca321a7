#include "finance/models/categories/finance_categories_view_model.h"

#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "foundation/api_failure.h"
#include "foundation/async/refused.h"

#include <exception>
#include <utility>

namespace quorvine::finance {

using namespace foundation;

namespace {

bool isConflictOrGone(const std::exception_ptr &failure, bool goneToo)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &api) {
        return api.status() == 409 || (goneToo && api.status() == 404);
    } catch (...) {
        return false;
    }
}

} // namespace

FinanceCategoriesViewModel::FinanceCategoriesViewModel(RemoteFinanceRepository &repository, bool canWrite,
                                                       DisposeGuard *iconCatalog, FinanceIconPicker pickIcon,
                                                       QObject *parent)
    : ResourceViewModel(parent)
    , _repository(repository)
    , _canWrite(canWrite)
    , _catalog(qobject_cast<FinanceIconCatalog *>(iconCatalog))
    , _pickIcon(std::move(pickIcon))
{
    if (_catalog)
        connect(_catalog, &ChangeNotifier::changed, this, [this] { notify(); });
}

FinanceCategoriesViewModel::~FinanceCategoriesViewModel() = default;

QCoro::Task<FinanceCategoryTree> FinanceCategoriesViewModel::fetch()
{
    // Both requests run together; an icon problem never fails the page.
    auto icons = loadIconsQuietly(_catalog);
    auto request = _repository.categoryCatalog();
    std::optional<FinanceCategoryTree> tree;
    std::exception_ptr failure;
    try {
        tree.emplace(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await std::move(icons);
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*tree);
}

QCoro::Task<> FinanceCategoriesViewModel::loadIconsQuietly(QPointer<FinanceIconCatalog> catalog)
{
    if (!catalog)
        co_return;
    try {
        auto loading = catalog->load();
        co_await std::move(loading);
    } catch (...) {
        // The icon chooser offers its own retry.
    }
}

FinanceIconSelection *FinanceCategoriesViewModel::iconSelection(std::optional<DomainId> initial,
                                                                std::function<void(std::optional<DomainId>)> onSelected)
{
    if (!_catalog)
        return nullptr;
    const bool canWrite = _canWrite;
    const QPointer<FinanceCategoriesViewModel> self(this);
    auto inUse = [self](const DomainId &icon) {
        if (!self || !self->loadedData())
            return false;
        for (const FinanceCategory &category : self->loadedData()->categories()) {
            if (category.iconAssetId == icon)
                return true;
        }
        return false;
    };
    return new FinanceIconSelection(*_catalog, [canWrite] { return canWrite; }, std::move(inUse),
                                    std::move(onSelected), canWrite ? _pickIcon : FinanceIconPicker(),
                                    std::move(initial));
}

QString FinanceCategoriesViewModel::iconUrl(const DomainId &id) const
{
    return _catalog ? _catalog->url(id).value_or(QString()) : QString();
}

QCoro::Task<bool> FinanceCategoriesViewModel::saveCategory(QString code, QString name,
                                                           std::optional<DomainId> iconAssetId,
                                                           std::optional<DomainId> categoryId,
                                                           std::optional<DomainId> parentId)
{
    if (!_canWrite)
        return foundation::refused();
    FinanceCategoryLinks links{.iconAssetId = std::move(iconAssetId), .id = std::move(categoryId),
                               .parentId = std::move(parentId)};
    RemoteFinanceRepository *repository = &_repository;
    Action action = [repository, code = std::move(code), name = std::move(name), links] {
        return sendCategory(repository, code, name, links);
    };
    return mutate(std::move(action));
}

QCoro::Task<> FinanceCategoriesViewModel::sendCategory(RemoteFinanceRepository *repository, QString code,
                                                       QString name, FinanceCategoryLinks links)
{
    // The reply holds the whole list; the reload after the write reads it again.
    auto request = repository->saveCategory(std::move(code), std::move(name), std::move(links));
    co_await std::move(request);
}

QCoro::Task<bool> FinanceCategoriesViewModel::setIcon(FinanceCategory category, std::optional<DomainId> iconAssetId)
{
    // The service takes no version here, so the code, name and parent sent
    // back are those this tree last read.
    if (!_canWrite || category.iconAssetId == iconAssetId)
        return foundation::refused();
    return saveCategory(category.code, category.name, std::move(iconAssetId), category.id, category.parentId);
}

QCoro::Task<bool> FinanceCategoriesViewModel::deleteCategory(DomainId id)
{
    if (!_canWrite || loading() || !loadedData() || !loadedData()->byId().contains(id))
        return foundation::refused();
    const QPointer<FinanceCategoriesViewModel> self(this);
    RemoteFinanceRepository *repository = &_repository;
    Action action = [self, repository, id] { return sendDelete(self, repository, id); };
    return mutate(std::move(action));
}

QCoro::Task<> FinanceCategoriesViewModel::sendDelete(QPointer<FinanceCategoriesViewModel> self,
                                                     RemoteFinanceRepository *repository, DomainId id)
{
    std::exception_ptr failure;
    try {
        auto request = repository->deleteCategory(id);
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The table shows the service's current state before the message.
    if (self && isConflictOrGone(failure, true)) {
        auto reloading = self->refresh();
        co_await std::move(reloading);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<bool> FinanceCategoriesViewModel::reorder(QList<FinanceCategory> rows, qsizetype from, qsizetype to)
{
    if (from < 0 || to < 0 || from >= rows.size() || to >= rows.size())
        return foundation::refused();
    const std::optional<DomainId> parentId = rows[from].parentId;
    if (rows[to].parentId != parentId)
        return foundation::refused();
    QList<FinanceCategory> siblings;
    qsizetype oldIndex = -1;
    qsizetype newIndex = -1;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows[row].parentId != parentId)
            continue;
        if (row == from)
            oldIndex = siblings.size();
        if (row == to)
            newIndex = siblings.size();
        siblings.append(rows[row]);
    }

    const QPointer<FinanceCategoriesViewModel> self(this);
    RemoteFinanceRepository *repository = &_repository;
    auto idOf = [](const FinanceCategory &category) { return category.id; };
    auto reload = [self]() -> QCoro::Task<> { return self ? self->refresh() : foundation::nothingToDo(); };
    auto save = [self, repository, parentId](QList<DomainId> previousIds, QList<DomainId> orderedIds) {
        return sendOrder(self, repository, parentId, std::move(previousIds), std::move(orderedIds));
    };
    return _reorder.reorder(_canWrite, idOf, std::move(siblings), newIndex, oldIndex, this, std::move(reload),
                            std::move(save));
}

QCoro::Task<> FinanceCategoriesViewModel::sendOrder(QPointer<FinanceCategoriesViewModel> self,
                                                    RemoteFinanceRepository *repository,
                                                    std::optional<DomainId> parentId, QList<DomainId> previousIds,
                                                    QList<DomainId> orderedIds)
{
    std::exception_ptr failure;
    try {
        auto request = repository->reorderCategories(std::move(parentId), std::move(previousIds),
                                                     std::move(orderedIds));
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (self && isConflictOrGone(failure, false)) {
        auto reloading = self->refresh();
        co_await std::move(reloading);
    }
    std::rethrow_exception(failure);
}

QHash<DomainId, qint64> FinanceCategoriesViewModel::pendingSortOrders() const
{
    QHash<DomainId, qint64> orders;
    if (const std::optional<QList<FinanceCategory>> &pending = _reorder.pending()) {
        for (qsizetype position = 0; position < pending->size(); ++position)
            orders.insert(pending->at(position).id, position + 1);
    }
    return orders;
}

void FinanceCategoriesViewModel::dispose()
{
    if (_catalog)
        disconnect(_catalog, nullptr, this, nullptr);
    ResourceViewModel::dispose();
}

} // namespace quorvine::finance
