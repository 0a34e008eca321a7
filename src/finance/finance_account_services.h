#pragma once

#include "foundation/picked_file.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::finance {

//! Lets the operator choose a payment credential file; none when cancelled.
using CredentialPicker = std::function<QCoro::Task<std::optional<foundation::PickedFile>>()>;

//! What the category management view model is made with.
struct FinanceCategoriesArguments
{
    //! The snapshot allows "FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT.WRITE".
    bool canWrite = false;
    //! The workspace's icon catalog of the tenant, listened to from construction.
    foundation::DisposeGuard *iconCatalog = nullptr;
};

//! What the channel-account management view model is made with.
struct FinanceChannelAccountsArguments
{
    //! The snapshot allows "FINANCE_MANAGEMENT-CHANNEL_ACCOUNT.WRITE".
    bool canWrite = false;
    //! The module "FINANCE_MANAGEMENT-ALIPAY_SYNC" is readable.
    bool canReadSync = false;
    //! The snapshot allows "FINANCE_MANAGEMENT-ALIPAY_SYNC.WRITE".
    bool canEditSync = false;
};

//! What the workspace needs of the finance accounts and categories: the
//! tenant's icon catalog and the two management screens opened from the
//! finance overview. Made once; holds its repositories. View models and the
//! catalog come back as DisposeGuard objects that the caller owns and ends
//! with `dispose()` and then `deleteLater()`.
class FinanceAccountServices
{
public:
    virtual ~FinanceAccountServices();

    //! An empty icon catalog of the signed-in tenant, loaded by the screens
    //! that use it. The workspace makes one per tenant.
    virtual foundation::DisposeGuard *createIconCatalog() = 0;

    virtual foundation::DisposeGuard *createCategoriesModel(FinanceCategoriesArguments arguments) = 0;
    //! The first load (the base `refresh`), with no permission test of its own.
    virtual QCoro::Task<> refreshCategoriesModel(foundation::DisposeGuard &model) = 0;
    virtual QWidget *createCategoriesView(foundation::DisposeGuard &model, QWidget *header) = 0;

    virtual foundation::DisposeGuard *createChannelAccountsModel(FinanceChannelAccountsArguments arguments) = 0;
    //! The first load (the base `refresh`).
    virtual QCoro::Task<> refreshChannelAccountsModel(foundation::DisposeGuard &model) = 0;
    virtual QWidget *createChannelAccountsView(foundation::DisposeGuard &model, QWidget *header,
                                               CredentialPicker pickPaymentCredential) = 0;
};

} // namespace quorvine::finance
