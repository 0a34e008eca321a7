#pragma once

#include "finance/data/finance_icon.h"
#include "foundation/async/async_completion.h"
#include "foundation/domain_id.h"
#include "foundation/picked_file.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::finance {

class RemoteFinanceRepository;

//! The finance icons of one tenant, shared by every finance screen of a
//! workspace. Nothing loads until a holder calls `load`. The list is replaced
//! as a whole on every change, so holders tell a change by pointer.
class FinanceIconCatalog : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    using Icons = std::shared_ptr<const QList<FinanceIcon>>;

    //! `repository` must outlive the catalog's calls.
    explicit FinanceIconCatalog(RemoteFinanceRepository &repository, QObject *parent = nullptr);
    ~FinanceIconCatalog() override;

    //! The icons in service order; never null.
    const Icons &icons() const { return _icons; }
    //! Loaded (or replaced) at least once, and every icon has an address.
    bool ready() const { return _ready; }
    //! The address of `id` (a later record wins on a repeated id); none when unknown.
    std::optional<QString> url(const foundation::DomainId &id) const;

    //! The list: at once, without a request, when ready and not `refresh`;
    //! else the one list request in flight, started when there is none. A
    //! failed request changes nothing and fails every caller.
    QCoro::Task<Icons> load(bool refresh = false);
    //! Installs `icons`, the whole list as loaded, and notifies.
    void replace(QList<FinanceIcon> icons);
    //! Shows `ordered` at once and saves that order. On failure the earlier
    //! order of the icons now present comes back (icons added meanwhile
    //! last), a 409 reloads, and the failure is rethrown.
    QCoro::Task<> reorder(QList<FinanceIcon> ordered);
    //! The new icon, placed first and nowhere else.
    QCoro::Task<FinanceIcon> upload(foundation::PickedFile file);
    //! Removes `id` from the list once the service has; a 404 reloads.
    QCoro::Task<> deleteIcon(foundation::DomainId id);

    void dispose() override;

private:
    // The list after a change of this catalog's own; a list changed before
    // the first load is still no loaded one.
    void install(QList<FinanceIcon> icons);
    static QCoro::Task<> fetchInto(QPointer<FinanceIconCatalog> self, RemoteFinanceRepository *repository,
                                   foundation::AsyncCompletion<Icons> completion, quint64 token);
    static QCoro::Task<> reorderAndRollBack(QPointer<FinanceIconCatalog> self, RemoteFinanceRepository *repository,
                                            QList<FinanceIcon> previous, QList<FinanceIcon> ordered);
    static QCoro::Task<FinanceIcon> uploadAndPlace(QPointer<FinanceIconCatalog> self,
                                                   RemoteFinanceRepository *repository, foundation::PickedFile file);
    static QCoro::Task<> deleteAndDrop(QPointer<FinanceIconCatalog> self, RemoteFinanceRepository *repository,
                                       foundation::DomainId id);
    static QCoro::Task<> reloadQuietly(QPointer<FinanceIconCatalog> self);

    RemoteFinanceRepository &_repository;
    Icons _icons;
    QHash<foundation::DomainId, QString> _urls;
    bool _loaded = false;
    bool _ready = false;
    std::optional<foundation::AsyncCompletion<Icons>> _inFlight;
    quint64 _loadToken = 0;
};

//! What a failed reorder shows again: the icons of `previous` still in
//! `current`, in the earlier order and with their current address, then
//! those of `current` that `previous` did not hold.
QList<FinanceIcon> rolledBackIconOrder(const QList<FinanceIcon> &previous, const QList<FinanceIcon> &current);

} // namespace quorvine::finance
