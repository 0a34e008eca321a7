/*
 * Builds the finance view models, their views and the icon catalog over one shared repository, and
 * fills in the application-wide options that callers do not pass. Models leave as `DisposeGuard`
 * pointers and come back as `DisposeGuard` references, which each method casts to the concrete
 * type it needs. A model therefore has to be created first, and then given only to the refresh and
 * view methods of its own screen. The pending-flow counter is forwarded from the fallback
 * services.
 */
#include "finance/finance_services_impl.h"

#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/accounts/finance_channel_accounts_view.h"
#include "finance/ui/categories/finance_categories_view.h"
#include "finance/ui/overview/finance_view.h"
#include "foundation/failure.h"

#include <utility>

namespace quorvine::finance {

using foundation::DisposeGuard;

foundation::ImageCacheOptions FinanceServicesOptions::iconImageOptions(foundation::FileDownloaderOptions download)
{
    foundation::ImageCacheOptions options;
    options.download = std::move(download);
    // Set after the move so that it replaces whatever limit the caller's options held: an icon
    // download may take at most 5 * 1024 * 1024 = 5,242,880 bytes.
    options.download.maxBytes = 5 * 1024 * 1024;
    return options;
}

FinanceServicesImpl::FinanceServicesImpl(RemoteFinanceRepository &repository, FinanceServicesOptions options,
                                         Fallback fallback)
    : _repository(repository)
    , _options(std::move(options))
    , _fallback(fallback)
{
}

FinanceServicesImpl::~FinanceServicesImpl() = default;

FinancePendingCounter &FinanceServicesImpl::pendingFlows()
{
    // Answered by the fallback's data services, so `_fallback.data` must be set before this is
    // called.
    return _fallback.data->pendingFlows();
}

DisposeGuard *FinanceServicesImpl::createFinanceModel(OperatingFinanceArguments arguments)
{
    return new FinanceViewModel(_repository, std::move(arguments), _options);
}

QCoro::Task<> FinanceServicesImpl::initializeFinanceModel(DisposeGuard &model)
{
    // The cast gives null for a model of another screen. As this is a plain function and not a
    // coroutine, the failure is thrown by the call itself, before there is a task to await.
    auto *finance = qobject_cast<FinanceViewModel *>(&model);
    if (!finance)
        throw foundation::ArgumentFailure(QStringLiteral("不是经营收支页面的模型"));
    return finance->initialize();
}

QWidget *FinanceServicesImpl::createFinanceView(DisposeGuard &model, QWidget *header, FinanceViewEntries entries)
{
    // Expects a model from `createFinanceModel`; the cast would yield null for another type.
    auto *view = new FinanceView(qobject_cast<FinanceViewModel *>(&model), header, std::move(entries),
                                 _options.iconImages);
    // The detail settings are not constructor arguments, so they are applied before the view is
    // handed out and the caller never holds one without them.
    FlowDetailSettings details;
    details.viewer.save = _options.saveAppFile;
    details.scheduler = _options.scheduler;
    view->setDetailSettings(std::move(details));
    return view;
}

DisposeGuard *FinanceServicesImpl::createIconCatalog()
{
    return new FinanceIconCatalog(_repository);
}

DisposeGuard *FinanceServicesImpl::createCategoriesModel(FinanceCategoriesArguments arguments)
{
    // The catalog comes from the arguments and is not created here, so the caller decides which
    // screens share one. The icon picker comes from the options.
    return new FinanceCategoriesViewModel(_repository, arguments.canWrite, arguments.iconCatalog,
                                          _options.pickFinanceIcon);
}

// The models handed in are the ones createCategoriesModel made.

QCoro::Task<> FinanceServicesImpl::refreshCategoriesModel(DisposeGuard &model)
{
    return qobject_cast<FinanceCategoriesViewModel *>(&model)->refresh();
}

QWidget *FinanceServicesImpl::createCategoriesView(DisposeGuard &model, QWidget *header)
{
    return new FinanceCategoriesView(qobject_cast<FinanceCategoriesViewModel *>(&model), header,
                                     _options.iconImages);
}

DisposeGuard *FinanceServicesImpl::createChannelAccountsModel(FinanceChannelAccountsArguments arguments)
{
    // The three permission flags come from the caller, the clock from the service's own options.
    FinanceChannelAccountsViewModel::Options options;
    options.canWrite = arguments.canWrite;
    options.canReadSync = arguments.canReadSync;
    options.canEditSync = arguments.canEditSync;
    options.clock = _options.clock;
    return new FinanceChannelAccountsViewModel(_repository, std::move(options));
}

QCoro::Task<> FinanceServicesImpl::refreshChannelAccountsModel(DisposeGuard &model)
{
    // A static_cast makes no check at run time, so the model must be one that
    // `createChannelAccountsModel` made.
    return static_cast<FinanceChannelAccountsViewModel &>(model).refresh();
}

QWidget *FinanceServicesImpl::createChannelAccountsView(DisposeGuard &model, QWidget *header,
                                                        CredentialPicker pickPaymentCredential)
{
    // The same precondition holds for the model here. The picker is moved into the view, which
    // makes it specific to this screen and not part of the shared options.
    return new FinanceChannelAccountsView(&static_cast<FinanceChannelAccountsViewModel &>(model), header,
                                          std::move(pickPaymentCredential));
}

} // namespace quorvine::finance
