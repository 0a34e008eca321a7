#pragma once

#include "projects/data/repositories/orvik_configuration_repository.h"

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::projects {

//! OrvikConfigurationRepository over the client, under "/projects/orvik/".
//! Paths are built from constant segments, the kind's segment and identifier
//! texts only; the keyword travels in the query or the body.
class RemoteOrvikConfigurationRepository final : public OrvikConfigurationRepository
{
public:
    //! `client` must outlive the repository.
    explicit RemoteOrvikConfigurationRepository(foundation::HttpApiClient &client);

    //! GET {kind} with page, page_size, keyword (also when empty), then
    //! sort_by and sort_order only with a direction.
    QCoro::Task<OrvikConfigurationPage> list(OrvikConfigurationKind kind, int page, int pageSize, QString keyword,
                                             std::optional<bool> ascending) override;
    //! PUT {kind}/order with previous_ids, ordered_ids (id texts), page,
    //! page_size, keyword.
    QCoro::Task<> reorder(OrvikConfigurationKind kind, QString keyword, int page, int pageSize,
                          QList<foundation::DomainId> previousIds, QList<foundation::DomainId> orderedIds) override;
    //! {kind}/{id}/status with {status, expected_status}.
    QCoro::Task<> setStatus(OrvikConfigurationKind kind, foundation::DomainId id, foundation::AdminPassword password,
                            QString expectedStatus, QString newStatus) override;
    //! {kind}/{id}/delete with {}.
    QCoro::Task<> remove(OrvikConfigurationKind kind, foundation::DomainId id,
                         foundation::AdminPassword password) override;
    //! "route-chains".
    QCoro::Task<> createChain(foundation::Json configuration, foundation::AdminPassword password) override;
    //! {kind}/{id}/edit.
    QCoro::Task<> edit(OrvikConfigurationKind kind, foundation::DomainId id, foundation::Json configuration,
                       foundation::AdminPassword password) override;
    //! GET models/{id}/prices: a list of objects.
    QCoro::Task<QList<OrvikConfigurationItem>> modelPrices(foundation::DomainId modelId) override;
    //! models/{id}/price.
    QCoro::Task<> revisePrice(foundation::DomainId modelId, foundation::Json configuration,
                              foundation::AdminPassword password) override;
    //! prices/{id}/disable with {}.
    QCoro::Task<> cancelScheduledPrice(foundation::DomainId priceId, foundation::AdminPassword password) override;

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::projects
