/*
 * Loads the channel account list, caches single accounts beside it and sends each change as a JSON
 * body through the repository. A write checks its permissions first and answers with a finished
 * task when refused; otherwise it wraps the request in an action for the base class's mutate. The
 * actions call static coroutines that own copies of their input and reach the view model, where
 * they need it, through a QPointer, so they can outlive it as long as the repository lives. A 409
 * on a status, payment-account or plain account write reloads the list before the error travels
 * on.
 */
#include "finance/models/accounts/finance_channel_accounts_view_model.h"

#include "finance/data/payment_sync_channel.h"
#include "finance/models/accounts/payment_sync_changes.h"
#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "foundation/failure.h"

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

namespace quorvine::finance {

using namespace foundation;

namespace {

// An exception_ptr can't be inspected directly, so it is rethrown here just to learn its type.
// Anything other than an ApiFailure counts as no conflict.
bool isConflict(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &api) {
        return api.status() == 409;
    } catch (...) {
        return false;
    }
}

// The callers of this and the next two helpers are plain functions, not coroutines, so an early
// exit still has to return a task. These supply one that completes with a fixed answer and sends
// no request.
QCoro::Task<bool> answered(bool value)
{
    co_return value;
}

QCoro::Task<> doneAlready()
{
    co_return;
}

QCoro::Task<std::optional<RemoteFinanceRepository::PaymentAccountState>> noState()
{
    co_return std::nullopt;
}

RequestCache<DomainId, FinanceChannelAccount>::Options detailOptions(const Clock *clock)
{
    RequestCache<DomainId, FinanceChannelAccount>::Options options;
    options.maxEntries = 16;
    options.maxAge = std::chrono::seconds(300);
    options.clock = clock;
    return options;
}

} // namespace

FinanceChannelAccountsViewModel::FinanceChannelAccountsViewModel(RemoteFinanceRepository &repository,
                                                                 Options options, QObject *parent)
    : ResourceViewModel(parent)
    , _repository(repository)
    , _options(std::move(options))
    , _details(detailOptions(_options.clock))
{
}

FinanceChannelAccountsViewModel::~FinanceChannelAccountsViewModel() = default;

// The detail cache is emptied before the list request starts, so a detail read after a reload
// can't return an account older than the list. It stays empty even when the request fails.
QCoro::Task<QList<FinanceChannelAccount>> FinanceChannelAccountsViewModel::fetch()
{
    _details.clear();
    return _repository.channelAccounts();
}

// The loader captures the repository pointer rather than `this`, so it doesn't depend on the view
// model still existing.
QCoro::Task<FinanceChannelAccount> FinanceChannelAccountsViewModel::detail(DomainId id)
{
    RemoteFinanceRepository *repository = &_repository;
    return _details.read([repository, id] { return repository->channelAccount(id); }, id);
}

// Either the two sync permissions together or the account's own adminPaymentConfig flag is enough.
// With canReadSync true and canEditSync false, the answer depends on the flag, and no account
// means false.
bool FinanceChannelAccountsViewModel::canEditConfig(const std::optional<FinanceChannelAccount> &account) const
{
    if (_options.canReadSync && _options.canEditSync)
        return true;
    return account && account->adminPaymentConfig;
}

QCoro::Task<std::optional<PaymentSyncAccount>> FinanceChannelAccountsViewModel::syncConfig(
    FinanceChannelAccount account)
{
    // Thrown inside the task, so callers see it where they await.
    if (!_options.canReadSync && !account.adminPaymentConfig)
        throw ApiFailure(syncForbiddenMessage);
    // Members are read before the first suspension; from here on the work runs in a static
    // coroutine that holds just the repository pointer and its own copy of the account.
    auto reading = readSyncConfig(&_repository, std::move(account));
    co_return co_await std::move(reading);
}

// Expects at most one configuration: zero rows answer none, two or more throw a FormatFailure, and
// a single row must still belong to the account the caller holds.
QCoro::Task<std::optional<PaymentSyncAccount>> FinanceChannelAccountsViewModel::readSyncConfig(
    RemoteFinanceRepository *repository, FinanceChannelAccount account)
{
    auto request = repository->syncAccounts(account.channelType, account.id);
    QList<PaymentSyncAccount> configurations = co_await std::move(request);
    if (configurations.isEmpty())
        co_return std::nullopt;
    if (configurations.size() > 1)
        throw FormatFailure(syncCountMessage);
    // Both the id and the merchant number must match. If the account number was edited elsewhere,
    // for example, the id still agrees but merchantId differs, and the caller is told to reload.
    const PaymentSyncAccount &only = configurations.first();
    if (only.id != account.id || only.merchantId != account.accountNo)
        throw ApiFailure(accountChangedMessage);
    co_return only;
}

// Does nothing, and reports nothing, without write permission, during a load or when the account
// already has the wanted state.
QCoro::Task<> FinanceChannelAccountsViewModel::setEnabled(FinanceChannelAccount account, bool enabled)
{
    if (!_options.canWrite || loading() || account.enabled == enabled)
        return doneAlready();
    Json body = Json::object();
    body["status"] = enabled ? "ENABLED" : "DISABLED";
    // The version the caller loaded goes along so that a write based on outdated data can be
    // refused; refreshOnConflict handles the resulting 409.
    body["expected_updated_at"] = account.updatedAt.toStdString();
    const QPointer<FinanceChannelAccountsViewModel> self(this);
    RemoteFinanceRepository *repository = &_repository;
    // The lambda is not a coroutine itself. It passes its captures by value to a static one, whose
    // frame then owns them, so destroying the lambda while the request is pending leaves nothing
    // dangling.
    Action action = [self, repository, id = account.id, body] { return sendStatus(self, repository, id, body); };
    return dropped(mutate(std::move(action)));
}

QCoro::Task<> FinanceChannelAccountsViewModel::dropped(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

QCoro::Task<> FinanceChannelAccountsViewModel::sendStatus(QPointer<FinanceChannelAccountsViewModel> self,
                                                          RemoteFinanceRepository *repository, DomainId id, Json body)
{
    // co_await is not allowed inside a catch handler, so the exception is kept here and dealt with
    // after the block. sendPaymentAccount and sendAccount do the same.
    std::exception_ptr failure;
    try {
        auto request = repository->setChannelAccountStatus(std::move(id), std::move(body));
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_await refreshOnConflict(self, failure);
}

// Never returns normally: the failure is rethrown in every case, and a 409 merely puts a refresh
// before it. `self` may be null by now, in which case the refresh is skipped.
QCoro::Task<> FinanceChannelAccountsViewModel::refreshOnConflict(QPointer<FinanceChannelAccountsViewModel> self,
                                                                 std::exception_ptr failure)
{
    // The error then shows over the rows another operator changed.
    if (self && isConflict(failure)) {
        auto reloading = self->refresh();
        co_await std::move(reloading);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<FinanceChannelAccountsViewModel::PaymentAccountState>>
FinanceChannelAccountsViewModel::setPaymentAccount(DomainId id, bool value, QString version)
{
    if (!_options.canWrite)
        return noState();
    Json body = Json::object();
    body["payment_account"] = value;
    body["expected_updated_at"] = version.toStdString();
    // mutate reports only a bool, so the state the server returns travels through this shared
    // slot: sendPaymentAccount fills it and answerPaymentAccount reads it once mutate is done.
    auto result = std::make_shared<std::optional<PaymentAccountState>>();
    const QPointer<FinanceChannelAccountsViewModel> self(this);
    RemoteFinanceRepository *repository = &_repository;
    // The whole detail cache is emptied when the action runs, before the request is sent, not just
    // the entry for this id.
    Action action = [self, repository, id, body, result] {
        if (self)
            self->_details.clear();
        return sendPaymentAccount(self, repository, id, body, result);
    };
    return answerPaymentAccount(mutate(std::move(action)), std::move(result));
}

QCoro::Task<> FinanceChannelAccountsViewModel::sendPaymentAccount(
    QPointer<FinanceChannelAccountsViewModel> self, RemoteFinanceRepository *repository, DomainId id, Json body,
    std::shared_ptr<std::optional<PaymentAccountState>> result)
{
    std::exception_ptr failure;
    try {
        auto request = repository->setPaymentAccount(std::move(id), std::move(body));
        *result = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_await refreshOnConflict(self, failure);
}

QCoro::Task<std::optional<FinanceChannelAccountsViewModel::PaymentAccountState>>
FinanceChannelAccountsViewModel::answerPaymentAccount(QCoro::Task<bool> written,
                                                      std::shared_ptr<std::optional<PaymentAccountState>> result)
{
    const bool saved = co_await std::move(written);
    if (!saved)
        co_return std::nullopt;
    co_return *result;
}

// Picks one of four routes: sync fields with optional account fields, nothing to write, an account
// made from a flow, or a plain create or update. Refusals answer false without a request.
QCoro::Task<bool> FinanceChannelAccountsViewModel::save(Save request)
{
    // canWrite guards the account fields only. A save that carries just sync changes is decided by
    // canEditConfig below.
    if (request.body && !_options.canWrite)
        return answered(false);
    const PaymentSyncChanges *sync = request.sync;
    if (sync) {
        const PaymentSyncChannel *channel = sync->channel();
        // Sync changes need an existing account whose channel type matches the editor's channel;
        // otherwise the fields of one channel could be sent to an account of another.
        if (!request.initial || !channel || channel->code() != request.initial->channelType
            || !canEditConfig(request.initial))
            return answered(false);
    }
    if (request.initial)
        _details.invalidate(request.initial->id);

    std::optional<Json> payload;
    if (request.body) {
        payload = *request.body;
        // Only an update carries a version. The one the editor last saw wins over the version in
        // `initial`.
        if (request.initial)
            (*payload)["expected_updated_at"]
                = request.channelVersion.value_or(request.initial->updatedAt).toStdString();
    }

    RemoteFinanceRepository *repository = &_repository;
    if (sync) {
        // Account fields are nested under "channel" while the sync fields sit at the top level, so
        // both go out in one request.
        Json fields = Json::object();
        if (payload)
            fields["channel"] = *payload;
        const Json changes = sync->payload(request.autoReceipt, request.autoSync);
        for (auto it = changes.begin(); it != changes.end(); ++it)
            fields[it.key()] = it.value();
        // The first version present wins: the editor's, then the loaded configuration's, then the
        // account's. With no channelVersion, a configuration at "v2" and an account at "v1", "v2"
        // is sent.
        const QString version = request.channelVersion ? *request.channelVersion
                                : sync->loadedUpdatedAt()  ? *sync->loadedUpdatedAt()
                                                           : request.initial->updatedAt;
        fields["expected_updated_at"] = version.toStdString();
        RemoteFinanceRepository::FileParts files;
        for (const auto &[key, file] : sync->pickedFiles())
            files.append({key, QList<PickedFile>{file}});
        // Fields and files are captured by value, so the action never goes back to `sync`, which
        // the caller may have destroyed by then.
        Action action = [repository, type = request.initial->channelType, id = request.initial->id, fields,
                         files] { return sendSync(repository, type, id, fields, files); };
        return mutate(std::move(action));
    }
    // Nothing to write counts as success, unlike the refusals above.
    if (!payload)
        return answered(true);

    // A flow can only lead to a new account, and somebody must be there to be told, so an
    // `initial` or a missing afterLinked refuses the save.
    if (request.flow) {
        if (request.initial || !_options.afterLinked)
            return answered(false);
        // The flow's keys go into a copy; `payload` stays without them because afterLinked
        // receives it.
        Json body = *payload;
        body["source_flow_id"] = request.flow->id.value().toStdString();
        body["expected_updated_at"] = AppTime::toApi(request.flow->updatedAt).toStdString();
        Action action = [repository, body, flow = *request.flow, payload = *payload,
                         afterLinked = _options.afterLinked] {
            return sendFromFlow(repository, body, flow, payload, afterLinked);
        };
        return mutate(std::move(action), false);
    }

    // No id makes saveChannelAccount create an account; an id makes it update that one.
    std::optional<DomainId> id = request.initial ? std::optional<DomainId>(request.initial->id) : std::nullopt;
    const QPointer<FinanceChannelAccountsViewModel> self(this);
    Action action = [self, repository, id, payload = *payload] { return sendAccount(self, repository, id, payload); };
    return mutate(std::move(action));
}

QCoro::Task<> FinanceChannelAccountsViewModel::sendSync(RemoteFinanceRepository *repository, QString channelType,
                                                        DomainId id, Json fields,
                                                        RemoteFinanceRepository::FileParts files)
{
    auto request = repository->saveSyncAccount(std::move(channelType), std::move(id), std::move(fields),
                                               std::move(files));
    co_await std::move(request);
}

QCoro::Task<> FinanceChannelAccountsViewModel::sendFromFlow(RemoteFinanceRepository *repository, Json body,
                                                            FinanceFlowSummary flow, Json payload,
                                                            AfterLinked afterLinked)
{
    auto request = repository->saveChannelAccount(std::nullopt, std::move(body));
    const std::optional<DomainId> id = co_await std::move(request);
    // afterLinked can't be called without the new account's id, so a reply lacking one fails the
    // action even though the save request itself went through.
    if (!id)
        throw FormatFailure(QStringLiteral("后端 ID 必须字符串化"));
    auto telling = afterLinked(std::move(flow), *id, std::move(payload));
    co_await std::move(telling);
}

QCoro::Task<> FinanceChannelAccountsViewModel::sendAccount(QPointer<FinanceChannelAccountsViewModel> self,
                                                           RemoteFinanceRepository *repository,
                                                           std::optional<DomainId> id, Json payload)
{
    std::exception_ptr failure;
    try {
        auto request = repository->saveChannelAccount(std::move(id), std::move(payload));
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_await refreshOnConflict(self, failure);
}

void FinanceChannelAccountsViewModel::dispose()
{
    _details.clear();
    ResourceViewModel::dispose();
}

} // namespace quorvine::finance
