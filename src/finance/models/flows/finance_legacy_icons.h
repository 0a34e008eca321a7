#pragma once

#include "finance/data/finance_icon.h"
#include "foundation/async/async_completion.h"
#include "foundation/domain_id.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::finance {

class FinanceDraftStore;
class FinanceIconCatalog;
class RemoteFinanceRepository;

//! The move of an earlier client's custom icons into the service's catalog.
//! That client kept them on this machine under the draft scope followed by
//! ".custom-icons", as a JSON list of objects with an asset "id". Each is
//! registered once; the stored list keeps only what was not taken, and goes
//! when nothing is left. Icons the service refused are not tried again in
//! this object's life; a run that could not reach the service, or hit a
//! passing failure, leaves the move to a later opening. Never visible to
//! the operator: every failure is swallowed.
class FinanceLegacyIcons
{
public:
    static inline const QString iconMismatch = QStringLiteral("登记图标返回的资产编号不一致");

    //! `repository` and `drafts` must outlive the running move; without
    //! `drafts`, a draft scope or `canWrite` nothing is ever moved.
    FinanceLegacyIcons(RemoteFinanceRepository &repository, FinanceDraftStore *drafts, QString draftScope,
                       bool canWrite);

    FinanceLegacyIcons(const FinanceLegacyIcons &) = delete;
    FinanceLegacyIcons &operator=(const FinanceLegacyIcons &) = delete;

    //! The move still has to run.
    bool pending() const;
    QString key() const { return _state->key; }

    //! Moves the stored icons into `catalog`, which holds its loaded list;
    //! joins the move already running. Completes when that move has ended.
    QCoro::Task<> move(QPointer<FinanceIconCatalog> catalog);

    //! Stops a running move before its next step; nothing moves afterwards.
    void dispose() { _state->disposed = true; }

private:
    struct State
    {
        RemoteFinanceRepository *repository = nullptr;
        FinanceDraftStore *drafts = nullptr;
        QString key{};
        bool canWrite = false;
        bool disposed = false;
        bool done = false;
        std::optional<foundation::AsyncCompletion<void>> running{};
        QSet<foundation::DomainId> rejected{};
    };
    using StatePointer = std::shared_ptr<State>;

    static QCoro::Task<> run(StatePointer state, QPointer<FinanceIconCatalog> catalog,
                             foundation::AsyncCompletion<void> ended);
    static QCoro::Task<> registerPending(StatePointer state, QPointer<FinanceIconCatalog> catalog);
    //! `icons` first, then those registered now.
    static QCoro::Task<QList<FinanceIcon>> registerIcons(StatePointer state, QList<FinanceIcon> icons);

    StatePointer _state;
};

} // namespace quorvine::finance
