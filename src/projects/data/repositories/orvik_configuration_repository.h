#pragma once

#include "foundation/admin_password.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "projects/data/orvik_configuration_item.h"
#include "projects/data/orvik_configuration_page.h"
#include "projects/models/orvik_configuration_kind.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::projects {

//! The model definitions, route chains and model prices of the Orvik
//! project. Every change goes through the guarded write path and carries the
//! administrator password; a write never reads its reply, so callers learn
//! the new state by reloading. Implementations keep no state and catch
//! nothing: the ApiFailure of the request and the FormatFailure of the first
//! misfit reach the caller through the task. The service refuses to delete a
//! configuration in use with the code 10012 (models) or 10013 (chains).
class OrvikConfigurationRepository
{
public:
    virtual ~OrvikConfigurationRepository();

    //! One page in the service's order, or sorted (by provider for models,
    //! by name for chains) when `ascending` is given.
    virtual QCoro::Task<OrvikConfigurationPage> list(OrvikConfigurationKind kind, int page, int pageSize,
                                                     QString keyword, std::optional<bool> ascending) = 0;
    //! Saves a dragged order of the page the other arguments describe.
    virtual QCoro::Task<> reorder(OrvikConfigurationKind kind, QString keyword, int page, int pageSize,
                                  QList<foundation::DomainId> previousIds, QList<foundation::DomainId> orderedIds) = 0;
    virtual QCoro::Task<> setStatus(OrvikConfigurationKind kind, foundation::DomainId id,
                                    foundation::AdminPassword password, QString expectedStatus,
                                    QString newStatus) = 0;
    virtual QCoro::Task<> remove(OrvikConfigurationKind kind, foundation::DomainId id,
                                 foundation::AdminPassword password) = 0;
    virtual QCoro::Task<> createChain(foundation::Json configuration, foundation::AdminPassword password) = 0;
    virtual QCoro::Task<> edit(OrvikConfigurationKind kind, foundation::DomainId id, foundation::Json configuration,
                               foundation::AdminPassword password) = 0;
    //! The price versions of a model in the service's order.
    virtual QCoro::Task<QList<OrvikConfigurationItem>> modelPrices(foundation::DomainId modelId) = 0;
    virtual QCoro::Task<> revisePrice(foundation::DomainId modelId, foundation::Json configuration,
                                      foundation::AdminPassword password) = 0;
    virtual QCoro::Task<> cancelScheduledPrice(foundation::DomainId priceId, foundation::AdminPassword password) = 0;
};

} // namespace quorvine::projects
