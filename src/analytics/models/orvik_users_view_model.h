#pragma once

#include "analytics/data/repositories/orvik_users_repository.h"
#include "analytics/project_users_services.h"
#include "analytics/models/orvik_users_resource.h"
#include "foundation/async/scheduler.h"
#include "foundation/admin_password.h"
#include "foundation/view_models/paged_resource_view_model.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::analytics {

class OrvikUserDetailViewModel;

//! One entry of the payment filter: none for every payment record.
struct PaymentOption
{
    std::optional<QString> code;
    QString label;

    friend bool operator==(const PaymentOption &, const PaymentOption &) = default;
};

using PaymentOptions = QList<PaymentOption>;

//! The users page: 30 users a page under the nickname, payment, KOL and
//! last-visit filters, with the overview (fresh for 60 s) and the payment
//! options (300 s) brought up to date on each list load, and user deletion.
class OrvikUsersViewModel final : public foundation::PagedResourceViewModel<UsersPage>
{
    Q_OBJECT

public:
    static constexpr int initialPageSize = 30;
    static constexpr std::chrono::seconds overviewLifetime{60};
    static constexpr std::chrono::seconds paymentOptionsLifetime{300};
    static inline const QString allPayments = QStringLiteral("全部付费记录");

    //! `onAiIssuesChanged` (may be empty) reads the workspace's badge again.
    //! `clock` and `scheduler` must outlive the view model and the details it
    //! makes.
    OrvikUsersViewModel(std::shared_ptr<OrvikUsersRepository> repository, bool canRead, bool canWrite,
                        AnalyticsAction onAiIssuesChanged,
                        const foundation::Clock &clock = foundation::Clock::system(),
                        foundation::Scheduler &scheduler = foundation::Scheduler::system(), QObject *parent = nullptr);

    bool canRead() const override { return _canRead; }
    bool canWrite() const { return _canWrite; }
    OrvikUsersResource<UsersOverview> &overview() const { return *_overview; }
    OrvikUsersResource<PaymentOptions> &paymentItems() const { return *_paymentItems; }

    const QString &keyword() const { return _keyword; }
    const std::optional<QString> &paymentSkuCode() const { return _paymentSkuCode; }
    const std::optional<bool> &kol() const { return _kol; }
    const std::optional<bool> &lastVisitAscending() const { return _lastVisitAscending; }

    //! Loads the first page when the operator may read; sends nothing otherwise.
    QCoro::Task<> initialize();
    //! Each filter goes back to page 1 and reloads.
    QCoro::Task<> search(QString text);
    QCoro::Task<> payment(std::optional<QString> code);
    QCoro::Task<> promotion(std::optional<bool> kol);
    QCoro::Task<> sort(std::optional<bool> ascending);

    //! Deletes the user with the administrator password (taken over and wiped
    //! when the call ends), then reloads the list and the overview. False when
    //! refused or failed; the failure is the error text.
    QCoro::Task<bool> deleteUser(foundation::DomainId userId, foundation::AdminPassword password);

    //! The detail of `userId` with this list's permissions; it marks the
    //! overview stale and checks the listed row's AI flag. The caller owns it.
    OrvikUserDetailViewModel *detail(foundation::DomainId userId);

    //! Called with every freshly loaded user of a detail: reloads the list and
    //! reads the badge again when the listed row's missing-AI-content flag
    //! differs.
    void checkAiIssues(const OrvikUser &user);

    //! The filter options of `skus` in pinyin order of their names, after
    //! "全部付费记录"; a repeated name is labelled with its code.
    static PaymentOptions paymentItemsOf(const QList<PaymentSku> &skus);

    void dispose() override;

protected:
    QCoro::Task<UsersPage> fetch() override;
    qint64 totalOf(const UsersPage &page) const override { return page.total; }

private:
    QCoro::Task<> runDelete(foundation::DomainId userId, foundation::AdminPassword password);

    std::shared_ptr<OrvikUsersRepository> _repository;
    bool _canRead;
    bool _canWrite;
    AnalyticsAction _onAiIssuesChanged;
    const foundation::Clock &_clock;
    foundation::Scheduler &_scheduler;
    OrvikUsersResource<UsersOverview> *_overview;
    OrvikUsersResource<PaymentOptions> *_paymentItems;
    QString _keyword;
    std::optional<QString> _paymentSkuCode;
    std::optional<bool> _kol;
    std::optional<bool> _lastVisitAscending;
};

} // namespace quorvine::analytics
