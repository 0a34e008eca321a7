#include "finance/finance_services_impl.h"

#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/ui/categories/finance_categories_view.h"

#include <utility>

namespace quorvine::finance {

using foundation::DisposeGuard;

foundation::ImageCacheOptions FinanceServicesOptions::iconImageOptions(foundation::FileDownloaderOptions download)
{
    foundation::ImageCacheOptions options;
    options.download = std::move(download);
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
    return _fallback.data->pendingFlows();
}

DisposeGuard *FinanceServicesImpl::createFinanceModel(OperatingFinanceArguments arguments)
{
    return _fallback.flows->createFinanceModel(std::move(arguments));
}

QCoro::Task<> FinanceServicesImpl::initializeFinanceModel(DisposeGuard &model)
{
    return _fallback.flows->initializeFinanceModel(model);
}

QWidget *FinanceServicesImpl::createFinanceView(DisposeGuard &model, QWidget *header, FinanceViewEntries entries)
{
    return _fallback.flows->createFinanceView(model, header, std::move(entries));
}

DisposeGuard *FinanceServicesImpl::createIconCatalog()
{
    return new FinanceIconCatalog(_repository);
}

DisposeGuard *FinanceServicesImpl::createCategoriesModel(FinanceCategoriesArguments arguments)
{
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

// The channel-account screens switch over together with their view model;
// until then they stay with the fallback.

DisposeGuard *FinanceServicesImpl::createChannelAccountsModel(FinanceChannelAccountsArguments arguments)
{
    return _fallback.accounts->createChannelAccountsModel(arguments);
}

QCoro::Task<> FinanceServicesImpl::refreshChannelAccountsModel(DisposeGuard &model)
{
    return _fallback.accounts->refreshChannelAccountsModel(model);
}

QWidget *FinanceServicesImpl::createChannelAccountsView(DisposeGuard &model, QWidget *header,
                                                        CredentialPicker pickPaymentCredential)
{
    return _fallback.accounts->createChannelAccountsView(model, header, std::move(pickPaymentCredential));
}

} // namespace quorvine::finance
