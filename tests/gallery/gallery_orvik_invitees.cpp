/*
 * Builds the gallery samples for the invitees dialog: a page of rows, an empty page and a load in
 * progress. dialogOver() puts an optional page into a SampleUsers repository, whose invitees()
 * either returns that page at once or waits on a gate. The view model and dialog are built over
 * it, and destroying the dialog disposes the model, opens the gate and deletes the model, in that
 * order.
 */
#include "gallery_registry.h"

#include "analytics/data/repositories/orvik_users_repository.h"
#include "analytics/models/orvik_user_invitees_view_model.h"
#include "analytics/ui/user_detail/orvik_user_invitees_dialog.h"
#include "foundation/app_time.h"
#include "foundation/async/async_completion.h"
#include "foundation/failure.h"

#include <memory>

using namespace quorvine::analytics;
using namespace quorvine::foundation;

namespace {

// The co_return is never reached, but it makes this a coroutine, so the exception is kept in the
// task and raised when the task is awaited, not at the call. T must be default constructible for
// it to compile.
template<typename T>
QCoro::Task<T> unused()
{
    throw StateFailure(QStringLiteral("not shown in the gallery"));
    co_return T{};
}

QCoro::Task<UserRecords<UserInvitee>> pageNow(UserRecords<UserInvitee> page)
{
    co_return page;
}

// Owns a copy of the gate in its frame, so it can resume without touching the repository. The
// empty page it returns arrives after the model has been disposed.
QCoro::Task<UserRecords<UserInvitee>> pageAfter(AsyncCompletion<void> gate)
{
    co_await gate.wait();
    co_return UserRecords<UserInvitee>{};
}

//! Invitees from fixed data, or a load that never ends; nothing else.
class SampleUsers final : public OrvikUsersRepository
{
public:
    std::optional<UserRecords<UserInvitee>> page;

    QCoro::Task<qint64> missingAiContentUsers() override { return unused<qint64>(); }
    QCoro::Task<UsersPage> users(OrvikUsersQuery) override { return unused<UsersPage>(); }
    QCoro::Task<UsersOverview> overview() override { return unused<UsersOverview>(); }
    QCoro::Task<QList<PaymentSku>> paymentSkus() override { return unused<QList<PaymentSku>>(); }
    // Without a co_ keyword this is an ordinary function, so it throws at the call itself, unlike
    // the methods that go through unused().
    QCoro::Task<OrvikUserDetail> detail(DomainId) override { throw StateFailure(QStringLiteral("unused")); }
    QCoro::Task<UserOrdersPage> paymentOrders(DomainId, qint64) override { return unused<UserOrdersPage>(); }
    QCoro::Task<UserRecords<UserInvitee>> invitees(DomainId, qint64, qint64) override
    {
        // An unset page means "still loading", while a set page with no items means "no invitees".
        // The page is copied, so each call gets the same rows.
        return page ? pageNow(*page) : pageAfter(gate);
    }
    QCoro::Task<OrvikOrderRefund> refundOrder(DomainId, DomainId, AdminPassword, std::optional<QString>) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<OrvikRefundRecoveryPreview> previewRefundRecovery(DomainId, DomainId, AdminPassword) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<> deleteUser(DomainId, AdminPassword) override { throw StateFailure(QStringLiteral("unused")); }
    QCoro::Task<OrvikAiAvatarsPage> aiAvatars(DomainId, qint64) override { return unused<OrvikAiAvatarsPage>(); }
    QCoro::Task<OrvikAiAvatarDetail> aiAvatarDetail(DomainId, DomainId) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<std::optional<OrvikAiAvatarDetail>> latestAiAvatar(DomainId) override
    {
        return unused<std::optional<OrvikAiAvatarDetail>>();
    }
    QCoro::Task<OrvikAiTaskHistory> aiTaskHistory(DomainId, DomainId, DomainId) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<OrvikAiTaskContent> aiTaskContent(DomainId, DomainId, DomainId) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<OrvikAiRerunResult> rerunAiTask(DomainId, DomainId, AdminPassword) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<QList<OrvikAiBalance>> aiBalances() override { return unused<QList<OrvikAiBalance>>(); }

    //! Holds the load of the loading state until the sample goes.
    AsyncCompletion<void> gate;
};

UserInvitee inviteeOf(const char *nickname, std::optional<QString> source, int day)
{
    // The minute follows the day, so rows get different times: day 1 is 09:06 and day 4 is 09:09.
    // Day 31 would give 09:36, still a valid minute.
    return UserInvitee{QString::fromUtf8(nickname), std::move(source),
                       AppTime::fromWallTime(QDate(2025, 3, day), QTime(9, 5 + day))};
}

QWidget *dialogOver(std::optional<UserRecords<UserInvitee>> page)
{
    auto users = std::make_shared<SampleUsers>();
    // Set before the view model exists, so whenever it first asks, the answer is already decided.
    users->page = std::move(page);
    auto *model = new OrvikUserInviteesViewModel(users, DomainId(QStringLiteral("11")), true);
    auto *dialog = new OrvikUserInviteesDialog(model, 760);
    // As the show function does, once the picture is taken: dispose, let the
    // held load end (it finds the model disposed), then delete.
    AsyncCompletion<void> gate = users->gate;
    QObject::connect(dialog, &QObject::destroyed, model, [model, gate]() mutable {
        model->dispose();
        gate.complete();
        delete model;
    });
    return dialog;
}

} // namespace

QUORVINE_GALLERY_PAGE(orvik_invitees)
{
    page.add(QStringLiteral("orvik-invitees-dialog"), QStringLiteral("page"), [] {
        UserRecords<UserInvitee> records;
        // Larger than the four rows below, so the dialog has to show a total that goes beyond the
        // current page.
        records.total = 23;
        // The rows cover different sources, an empty nickname, and a very long nickname with no
        // source at all.
        records.items = {inviteeOf("小红", QStringLiteral("KOL_INVITE"), 1),
                         inviteeOf("阿明", QStringLiteral("USER_INVITE"), 2),
                         inviteeOf("", QStringLiteral("ORGANIC"), 3),
                         inviteeOf("一位昵称很长很长很长的受邀用户", std::nullopt, 4)};
        return dialogOver(records);
    });
    page.add(QStringLiteral("orvik-invitees-dialog"), QStringLiteral("empty"),
             [] { return dialogOver(UserRecords<UserInvitee>{}); });
    page.add(QStringLiteral("orvik-invitees-dialog"), QStringLiteral("loading"), [] { return dialogOver(std::nullopt); });
}
