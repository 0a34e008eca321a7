#pragma once

#include "foundation/admin_password.h"
#include "foundation/view_models/paged_resource_view_model.h"
#include "foundation/view_models/reorder_controller.h"
#include "projects/data/orvik_configuration_deletion.h"
#include "projects/data/orvik_configuration_page.h"
#include "projects/data/repositories/orvik_configuration_repository.h"
#include "projects/model_configuration_services.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace quorvine::projects {

class OrvikConfigurationListCache;

//! The state of one configuration list, the model definitions or the route
//! chains, and every change started from it or from its editor: drag order,
//! status, route-chain creation, edits and deletes. Reading needs
//! "DEVELOP_MANAGEMENT_ORVIK.READ"; changes need ".WRITE" and a loaded page
//! on which the service accepts changes. Every change but the drag order
//! carries the administrator password, which lives only as long as its call.
class OrvikConfigurationViewModel : public foundation::PagedResourceViewModel<OrvikConfigurationPage>
{
    Q_OBJECT

public:
    //! `arguments.cache` must come from the area's createListCache
    //! (ArgumentFailure otherwise). `repository` and the cache must outlive
    //! the view model.
    OrvikConfigurationViewModel(OrvikConfigurationRepository &repository, OrvikConfigurationArguments arguments,
                                QObject *parent = nullptr);

    //! The loaded page with the pending drag order in place of its items.
    std::optional<OrvikConfigurationPage> data() const override;

    OrvikConfigurationKind kind() const { return _kind; }
    //! The page's cache, which the route-chain editors opened from here share.
    OrvikConfigurationListCache &cache() const { return _cache; }
    OrvikConfigurationRepository &repository() const { return _repository; }
    bool canRead() const override { return _canRead; }
    bool canWrite() const { return _canWrite; }
    const QString &keyword() const { return _keyword; }
    //! None: the service's own order, which the drag order changes.
    std::optional<bool> ascending() const { return _ascending; }
    //! The message of the last delete the service refused as in use.
    const std::optional<QString> &refusal() const { return _refusal; }
    //! The HTTP status of the last failed write; none after a success.
    std::optional<int> lastWriteStatus() const { return _lastWriteStatus; }

    //! The pending drag order, else the loaded items, else nothing.
    QList<OrvikConfigurationItem> items() const;
    bool writable() const;
    //! Writable, and neither saving nor loading.
    bool editable() const;
    bool canReorder() const;

    //! Loads the first page when readable.
    QCoro::Task<> initialize();
    //! Ignored while saving (not while loading): the trimmed keyword, page 1.
    QCoro::Task<> search(QString text);
    //! Only when readable and idle: the direction (none: the service's
    //! order), page 1.
    QCoro::Task<> sort(std::optional<bool> next);
    QCoro::Task<bool> reorder(int from, int to);
    QCoro::Task<bool> setStatus(QString status, foundation::AdminPassword password, OrvikConfigurationItem item);
    QCoro::Task<bool> createChain(foundation::Json configuration, foundation::AdminPassword password);
    QCoro::Task<bool> edit(foundation::Json configuration, foundation::AdminPassword password,
                           OrvikConfigurationItem item);
    QCoro::Task<OrvikConfigurationDeletion> remove(OrvikConfigurationItem item, foundation::AdminPassword password);

protected:
    QCoro::Task<OrvikConfigurationPage> fetch() override;
    qint64 totalOf(const OrvikConfigurationPage &page) const override { return page.total; }

private:
    using Write = std::function<QCoro::Task<>(foundation::AdminPassword password)>;

    QCoro::Task<bool> save(Write write, foundation::AdminPassword password);
    QCoro::Task<OrvikConfigurationDeletion> runRemove(OrvikConfigurationItem item, foundation::AdminPassword password);
    static QCoro::Task<> guardedWrite(QPointer<OrvikConfigurationViewModel> self, Write write,
                                      std::shared_ptr<foundation::AdminPassword> password);
    static QCoro::Task<> guardedDelete(QPointer<OrvikConfigurationViewModel> self,
                                       OrvikConfigurationRepository *repository, OrvikConfigurationKind kind,
                                       foundation::DomainId id, std::shared_ptr<foundation::AdminPassword> password);
    static QCoro::Task<> savedOrder(QPointer<OrvikConfigurationViewModel> self,
                                    OrvikConfigurationRepository *repository, OrvikConfigurationKind kind,
                                    QString keyword, int page, int pageSize, QList<foundation::DomainId> previousIds,
                                    QList<foundation::DomainId> orderedIds);
    static QCoro::Task<> refreshIfAlive(QPointer<OrvikConfigurationViewModel> self);
    void recordWrite(const std::exception_ptr &failure);

    OrvikConfigurationRepository &_repository;
    OrvikConfigurationKind _kind;
    OrvikConfigurationListCache &_cache;
    bool _canRead;
    bool _canWrite;
    QString _keyword;
    std::optional<bool> _ascending;
    std::optional<QString> _refusal;
    bool _inUse = false;
    std::optional<int> _lastWriteStatus;
    foundation::ReorderController<OrvikConfigurationItem> _reorder;
};

} // namespace quorvine::projects
