#include "finance/finance_services_impl.h"

#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/overview/finance_view.h"
#include "foundation/failure.h"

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
    return new FinanceViewModel(_repository, std::move(arguments), _options);
}

QCoro::Task<> FinanceServicesImpl::initializeFinanceModel(DisposeGuard &model)
{
    auto *finance = qobject_cast<FinanceViewModel *>(&model);
    if (!finance)
        throw foundation::ArgumentFailure(QStringLiteral("不是经营收支页面的模型"));
    return finance->initialize();
}

QWidget *FinanceServicesImpl::createFinanceView(DisposeGuard &model, QWidget *header, FinanceViewEntries entries)
{
    auto *view = new FinanceView(qobject_cast<FinanceViewModel *>(&model), header, std::move(entries),
                                 _options.iconImages);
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

// The category and channel-account screens switch over together with their
// view models; until then all three calls stay with the fallback.

DisposeGuard *FinanceServicesImpl::createCategoriesModel(FinanceCategoriesArguments arguments)
{
    return _fallback.accounts->createCategoriesModel(arguments);
}

QCoro::Task<> FinanceServicesImpl::refreshCategoriesModel(DisposeGuard &model)
{
    return _fallback.accounts->refreshCategoriesModel(model);
}

QWidget *FinanceServicesImpl::createCategoriesView(DisposeGuard &model, QWidget *header)
{
    return _fallback.accounts->createCategoriesView(model, header);
}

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
