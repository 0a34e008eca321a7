/*
 * Answers project-user reads from public fields that the owner fills beforehand, ignoring user ids
 * and list filters. A read goes one of three ways: now completes with a copy of the held data,
 * later suspends on the gate and then fails, refused throws straight away. Fields are looked at
 * once, when the read is called, so data set afterwards serves the next call and does not turn a
 * waiting read into an answer.
 */
#pragma once

// Project users held in memory, for the gallery and the benchmarks, which
// have no fake service: a users page with its overview and SKUs, the AI
// analyses of one user and their records. Every other read fails at once; a read without data waits on `gate` (a loading
// state) until the owner completes it.

#include "analytics/data/repositories/orvik_users_repository.h"
#include "foundation/async/async_completion.h"
#include "foundation/failure.h"

#include <QHash>

#include <optional>

namespace quorvine::testing {

class MemoryOrvikUsers final : public analytics::OrvikUsersRepository
{
public:
    using DomainId = foundation::DomainId;

    // Used only while latestKnown is set; a value here without the flag still leaves the read
    // waiting.
    std::optional<analytics::OrvikAiAvatarDetail> latest;
    //! Whether `latest` is the whole answer (no analysis when it is none).
    bool latestKnown = false;
    // Answered even when empty: no avatars means a page with total 0, not a loading state.
    QList<analytics::OrvikAiAvatar> avatars;
    // Keyed by the value() of the avatar's id; an id with no entry waits on the gate.
    QHash<QString, analytics::OrvikAiAvatarDetail> details;
    // While history, content or balances is none, its read waits on the gate instead of being
    // refused.
    std::optional<analytics::OrvikAiTaskHistory> history;
    std::optional<analytics::OrvikAiTaskContent> content;
    std::optional<QList<analytics::OrvikAiBalance>> balances;
    //! The users list, its overview and the payment SKUs; refused while none.
    std::optional<analytics::UsersPage> usersPage;
    std::optional<analytics::UsersOverview> usersOverview;
    std::optional<QList<analytics::PaymentSku>> skus;
    // One gate for all waiting reads. Completing it yields no data, as later throws once its wait
    // is over.
    foundation::AsyncCompletion<void> gate;

    QCoro::Task<qint64> missingAiContentUsers() override { return refused<qint64>(); }
    QCoro::Task<analytics::UsersPage> users(analytics::OrvikUsersQuery) override
    {
        return usersPage ? now(*usersPage) : refused<analytics::UsersPage>();
    }
    QCoro::Task<analytics::UsersOverview> overview() override
    {
        return usersOverview ? now(*usersOverview) : refused<analytics::UsersOverview>();
    }
    QCoro::Task<QList<analytics::PaymentSku>> paymentSkus() override
    {
        return skus ? now(*skus) : refused<QList<analytics::PaymentSku>>();
    }
    QCoro::Task<analytics::OrvikUserDetail> detail(DomainId) override { return refused<analytics::OrvikUserDetail>(); }
    QCoro::Task<analytics::UserOrdersPage> paymentOrders(DomainId, qint64) override
    {
        return refused<analytics::UserOrdersPage>();
    }
    QCoro::Task<analytics::UserRecords<analytics::UserInvitee>> invitees(DomainId, qint64, qint64) override
    {
        return refused<analytics::UserRecords<analytics::UserInvitee>>();
    }
    QCoro::Task<analytics::OrvikOrderRefund> refundOrder(DomainId, DomainId, foundation::AdminPassword,
                                                         std::optional<QString>) override
    {
        return refused<analytics::OrvikOrderRefund>();
    }
    QCoro::Task<analytics::OrvikRefundRecoveryPreview> previewRefundRecovery(DomainId, DomainId,
                                                                             foundation::AdminPassword) override
    {
        return refused<analytics::OrvikRefundRecoveryPreview>();
    }
    QCoro::Task<> deleteUser(DomainId, foundation::AdminPassword) override { return refused<void>(); }

    QCoro::Task<analytics::OrvikAiAvatarsPage> aiAvatars(DomainId, qint64 page) override
    {
        analytics::OrvikAiAvatarsPage answer;
        answer.total = avatars.size();
        answer.current = page;
        answer.pageSize = 100;
        // Pages count from 1: with 250 avatars, page 1 takes indexes 0 to 99 and page 3 takes 200
        // to 249, while total stays 250. A page past the end is empty. The 100 has to match
        // pageSize above.
        answer.data = avatars.mid((page - 1) * 100, 100);
        return now(std::move(answer));
    }
    QCoro::Task<analytics::OrvikAiAvatarDetail> aiAvatarDetail(DomainId, DomainId avatar) override
    {
        if (const auto found = details.constFind(avatar.value()); found != details.constEnd())
            return now(*found);
        return later<analytics::OrvikAiAvatarDetail>(gate);
    }
    QCoro::Task<std::optional<analytics::OrvikAiAvatarDetail>> latestAiAvatar(DomainId) override
    {
        // The optional itself is the answer here, so an empty latest completes with none rather
        // than waiting.
        if (latestKnown)
            return now(latest);
        return later<std::optional<analytics::OrvikAiAvatarDetail>>(gate);
    }
    QCoro::Task<analytics::OrvikAiTaskHistory> aiTaskHistory(DomainId, DomainId, DomainId) override
    {
        return history ? now(*history) : later<analytics::OrvikAiTaskHistory>(gate);
    }
    QCoro::Task<analytics::OrvikAiTaskContent> aiTaskContent(DomainId, DomainId, DomainId) override
    {
        return content ? now(*content) : later<analytics::OrvikAiTaskContent>(gate);
    }
    QCoro::Task<analytics::OrvikAiRerunResult> rerunAiTask(DomainId, DomainId, foundation::AdminPassword) override
    {
        // No field holds a rerun result, so this waits whatever the owner has filled in.
        return later<analytics::OrvikAiRerunResult>(gate);
    }
    QCoro::Task<QList<analytics::OrvikAiBalance>> aiBalances() override
    {
        return balances ? now(*balances) : later<QList<analytics::OrvikAiBalance>>(gate);
    }

private:
    template<typename T>
    static QCoro::Task<T> now(T value)
    {
        co_return value;
    }
    // The gate comes by value, so the waiting coroutine holds no reference to the repository,
    // which may be destroyed first. No value is ever returned; T only fixes the task's type.
    template<typename T>
    static QCoro::Task<T> later(foundation::AsyncCompletion<void> gate)
    {
        co_await gate.wait();
        throw foundation::StateFailure(QStringLiteral("sample ended"));
    }
    //! Never asked for by the samples: thrown at the call.
    template<typename T>
    [[noreturn]] static QCoro::Task<T> refused()
    {
        // Without a co_ keyword this is a plain function; with one, the failure would move into
        // the task and show only when awaited.
        throw foundation::StateFailure(QStringLiteral("not held in memory"));
    }
};

} // namespace quorvine::testing
