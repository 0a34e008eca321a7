#pragma once

#include "finance/data/finance_draft_store.h"

namespace quorvine::app {

class LocalFinanceDraftStore;

//! The console's local draft store as the finance screens take it.
class FinanceDraftRelay final : public finance::FinanceDraftStore
{
public:
    //! `store` must outlive the relay.
    explicit FinanceDraftRelay(LocalFinanceDraftStore &store);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString text) override;
    QCoro::Task<> remove(QString key) override;

private:
    LocalFinanceDraftStore &_store;
};

} // namespace quorvine::app
