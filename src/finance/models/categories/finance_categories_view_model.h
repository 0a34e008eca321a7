#pragma once

#include "finance/data/finance_category_tree.h"
#include "finance/data/services/finance_api_service.h"
#include "finance/finance_services_options.h"
#include "foundation/domain_id.h"
#include "foundation/view_models/reorder_controller.h"
#include "foundation/view_models/resource_view_model.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace quorvine::finance {

class FinanceIconCatalog;
class FinanceIconSelection;
class RemoteFinanceRepository;

//! The tenant's category tree for the category management page, and its
//! writes: save, icon change, delete and reordering one parent's children.
//! Every catalog change notifies this view model's listeners too.
class FinanceCategoriesViewModel : public foundation::ResourceViewModel<FinanceCategoryTree>
{
    Q_OBJECT

public:
    //! `iconCatalog` counts only as a FinanceIconCatalog; `pickIcon` is
    //! handed to the icon choosers only with `canWrite`.
    FinanceCategoriesViewModel(RemoteFinanceRepository &repository, bool canWrite,
                               foundation::DisposeGuard *iconCatalog, FinanceIconPicker pickIcon,
                               QObject *parent = nullptr);
    ~FinanceCategoriesViewModel() override;

    bool canWrite() const { return _canWrite; }
    FinanceIconCatalog *iconCatalog() const { return _catalog; }

    //! A chooser over the catalog (none without one), owned by the caller.
    FinanceIconSelection *iconSelection(std::optional<foundation::DomainId> initial,
                                        std::function<void(std::optional<foundation::DomainId>)> onSelected = {});
    //! The catalog's address of `id`, or an empty text.
    QString iconUrl(const foundation::DomainId &id) const;

    QCoro::Task<bool> saveCategory(QString code, QString name, std::optional<foundation::DomainId> iconAssetId,
                                   std::optional<foundation::DomainId> categoryId,
                                   std::optional<foundation::DomainId> parentId);
    QCoro::Task<bool> setIcon(FinanceCategory category, std::optional<foundation::DomainId> iconAssetId);
    //! 404 and 409 reload the tree before the failure shows.
    QCoro::Task<bool> deleteCategory(foundation::DomainId id);
    //! `rows` as shown; `from` is dragged onto `to`, both of one parent.
    QCoro::Task<bool> reorder(QList<FinanceCategory> rows, qsizetype from, qsizetype to);
    //! Position (from 1) of each category of the order being saved; empty
    //! when none is.
    QHash<foundation::DomainId, qint64> pendingSortOrders() const;

    void dispose() override;

protected:
    QCoro::Task<FinanceCategoryTree> fetch() override;

private:
    static QCoro::Task<> loadIconsQuietly(QPointer<FinanceIconCatalog> catalog);
    static QCoro::Task<> sendCategory(RemoteFinanceRepository *repository, QString code, QString name,
                                      FinanceCategoryLinks links);
    static QCoro::Task<> sendDelete(QPointer<FinanceCategoriesViewModel> self, RemoteFinanceRepository *repository,
                                    foundation::DomainId id);
    static QCoro::Task<> sendOrder(QPointer<FinanceCategoriesViewModel> self, RemoteFinanceRepository *repository,
                                   std::optional<foundation::DomainId> parentId,
                                   QList<foundation::DomainId> previousIds, QList<foundation::DomainId> orderedIds);

    RemoteFinanceRepository &_repository;
    bool _canWrite;
    QPointer<FinanceIconCatalog> _catalog;
    FinanceIconPicker _pickIcon;
    foundation::ReorderController<FinanceCategory> _reorder;
};

} // namespace quorvine::finance
