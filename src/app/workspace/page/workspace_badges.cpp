/*
 * Creates and ends the sidebar badges as access rights change, and reports their counts by module
 * code. The owner calls sync with each new snapshot; keep then compares the right with the badge's
 * slot and makes, leaves or ends the badge. Starting is put off to a later turn through the shared
 * scheduler. Changes of a kept badge are passed on as this object's changed signal, and end tears
 * everything down at once.
 */
#include "app/workspace/page/workspace_badges.h"

#include "analytics/project_users_services.h"
#include "app/workspace/page/workspace_page_services.h"
#include "app/workspace/session_event_relay.h"
#include "app/workspace/workspace_modules.h"
#include "authorization/access_snapshot.h"
#include "finance/finance_data_services.h"
#include "foundation/view_models/count_badge.h"
#include "marketing/marketing_services.h"

#include <chrono>
#include <utility>

namespace quorvine::app {

using authorization::AccessSnapshot;

namespace {

// Two conditions must hold: the specific right, such as FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE,
// and a readable module under the same code.
bool grants(const AccessSnapshot &snapshot, const QString &module, const QString &right)
{
    return snapshot.allows(module + QLatin1Char('.') + right) && readableWorkspaceModule(snapshot, module).has_value();
}

} // namespace

const QString WorkspaceBadges::financeModule = QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW");
const QString WorkspaceBadges::aiMissingModule = QStringLiteral("USER_MANAGEMENT_ORVIK");
const QString WorkspaceBadges::withdrawModule = QStringLiteral("INCREMENT_MARKETING_ORVIK");

WorkspaceBadges::WorkspaceBadges(const WorkspacePageServices &services, SessionEventRelay &events, QObject *parent)
    : QObject(parent)
    , _services(services)
    , _events(events)
{
}

void WorkspaceBadges::sync(const AccessSnapshot &snapshot)
{
    keep<marketing::MarketingWithdrawBadge>(
        _withdraw, grants(snapshot, withdrawModule, QStringLiteral("WRITE")),
        [this] {
            // The events are made together with the badge, inside the make callback, so a sync
            // that keeps the badge does not create a second set.
            _withdrawEvents = new marketing::MarketingWithdrawEvents(_events, _events.connected(), *_services.scheduler);
            return new marketing::MarketingWithdrawBadge(_services.marketing->withdrawTasks());
        },
        [this](marketing::MarketingWithdrawBadge &badge) {
            // The start runs in a later turn, and the events may have ended by then; the badge is
            // then not started.
            if (_withdrawEvents)
                badge.start(*_withdrawEvents);
        });
    // The withdraw badge follows the events: it has gone first.
    if (!_withdraw)
        endWithdrawEvents();
    keep<finance::FinancePendingBadge>(
        _finance, grants(snapshot, financeModule, QStringLiteral("WRITE")),
        [this] { return new finance::FinancePendingBadge(_services.financeData->pendingFlows(), *_services.scheduler); },
        [](finance::FinancePendingBadge &badge) { badge.start(); });
    keep<analytics::OrvikAiMissingBadge>(
        _aiMissing, grants(snapshot, aiMissingModule, QStringLiteral("READ")),
        [this] { return new analytics::OrvikAiMissingBadge(_services.projectUsers->aiContent(), *_services.scheduler); },
        [](analytics::OrvikAiMissingBadge &badge) { badge.start(); });
}

template<typename Badge>
void WorkspaceBadges::keep(QPointer<Badge> &slot, bool enabled, const std::function<Badge *()> &make,
                           std::function<void(Badge &)> start)
{
    // A kept badge with its right intact matches neither branch, so repeated syncs leave its count
    // and its running work alone.
    if (enabled && !slot) {
        Badge *badge = make();
        slot = badge;
        connect(badge, &foundation::ChangeNotifier::changed, this, &WorkspaceBadges::changed);
        // Started after this build, and only if still the kept badge.
        _services.scheduler->singleShot(std::chrono::milliseconds(0), this,
                                        [&slot, guard = QPointer<Badge>(badge), start = std::move(start)] {
                                            if (guard && guard == slot)
                                                start(*guard);
                                        });
    } else if (!enabled && slot) {
        // The slot is emptied before the badge is ended, so code that runs during the ending
        // already sees no badge and counts 0 for it.
        foundation::endViewModel(std::exchange(slot, nullptr));
    }
}

void WorkspaceBadges::end()
{
    foundation::endViewModel(std::exchange(_finance, nullptr));
    foundation::endViewModel(std::exchange(_aiMissing, nullptr));
    // The withdraw badge ends before its events here too, as in sync, since it was started on
    // them.
    foundation::endViewModel(std::exchange(_withdraw, nullptr));
    endWithdrawEvents();
}

void WorkspaceBadges::endWithdrawEvents()
{
    if (marketing::MarketingWithdrawEvents *events = std::exchange(_withdrawEvents, nullptr)) {
        events->dispose();
        events->deleteLater();
    }
}

QHash<QString, qint64> WorkspaceBadges::counts() const
{
    QHash<QString, qint64> counts;
    // Every module code gets an entry, so a badge that has gone reports 0 and does not drop out of
    // the result.
    counts.insert(withdrawModule, _withdraw ? _withdraw->count() : 0);
    counts.insert(financeModule, _finance ? _finance->count() : 0);
    counts.insert(aiMissingModule, _aiMissing ? _aiMissing->count() : 0);
    return counts;
}

QCoro::Task<> WorkspaceBadges::refresh(QPointer<foundation::DisposeGuard> badge)
{
    // A badge that has been deleted gives a null pointer, and the cast passes that on as null;
    // both cases end the task without work.
    auto *count = qobject_cast<foundation::CountBadge *>(badge.data());
    if (!count)
        co_return;
    auto refresh = count->refresh();
    co_await std::move(refresh);
}

QCoro::Task<> WorkspaceBadges::refreshFinance(QPointer<WorkspaceBadges> badges)
{
    // The slot is read when the task runs, so a badge remade since the callback was created is the
    // one refreshed.
    if (!badges || !badges->_finance)
        co_return;
    auto refresh = badges->_finance->refresh();
    co_await std::move(refresh);
}

} // namespace quorvine::app
