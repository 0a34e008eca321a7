/*
 * Runs one submission of a form from its checks to its outcome. send() hands over to runSend(),
 * which refuses a busy, saved or disposed form and a missing permission, then builds the body,
 * awaits the submit and awaits the saved callback. A failure ends up in one of three places,
 * depending on its type and on how far the run got: under the fields, in the form message or in
 * the request message. Listeners and awaited work may destroy the model, so the run keeps a
 * QPointer to it and its progress in locals.
 */
#include "finance/models/flows/finance_form_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"

#include <QPointer>

namespace quorvine::finance {

using namespace foundation;

namespace {

QString noWritePermission()
{
    return QStringLiteral("当前角色没有经营收支编辑权限");
}

//! The text of a failure of `build`: a format failure keeps its own message
//! (it names what is wrong with the input), others read as usual.
QString buildFailureMessage(const std::exception_ptr &failure)
{
    // Rethrowing is the way to tell the types of a stored exception apart; the last handler passes
    // the still unopened pointer on for the general wording.
    try {
        std::rethrow_exception(failure);
    } catch (const FormatFailure &format) {
        return format.message();
    } catch (const Json::exception &json) {
        return QString::fromUtf8(json.what());
    } catch (...) {
        return failureMessage(failure);
    }
}

} // namespace

FinanceFormViewModel::FinanceFormViewModel(RemoteFinanceRepository &repository, CanWrite canWrite, OnSaved onSaved,
                                           QObject *parent)
    : DisposeGuard(parent)
    , _repository(repository)
    , _canWrite(std::move(canWrite))
    , _onSaved(std::move(onSaved))
{
}

bool FinanceFormViewModel::allowed() const
{
    return !disposed() && canWrite();
}

QCoro::Task<bool> FinanceFormViewModel::send(Build build, Submit submit)
{
    return runSend(std::move(build), std::move(submit));
}

QCoro::Task<bool> FinanceFormViewModel::runSend(Build build, Submit submit)
{
    // A second call during a running one returns here before anything is reset, so it can neither
    // clear the messages nor lower the busy flag of the first.
    if (_busy || _saved || disposed())
        co_return false;
    if (!canWrite()) {
        _formError = noWritePermission();
        notifyListeners();
        co_return false;
    }
    // Taken before the first notification, since a listener may delete the model while it is being
    // told.
    const QPointer<FinanceFormViewModel> self(this);
    _busy = true;
    _formError.reset();
    _requestError.reset();
    _fieldErrors = FieldErrors();
    notifyListeners();
    if (!self)
        co_return false;

    // The two flags record how far the run came: a failure with `built` false comes from `build`,
    // with `savedNow` false from the build or the submit, and otherwise from the saved callback.
    bool built = false;
    bool savedNow = false;
    std::exception_ptr failure;
    try {
        Json body = build();
        built = true;
        auto submitting = submit(std::move(body));
        co_await std::move(submitting);
        savedNow = true;
        // The save went through although the model is gone, so the caller still gets true.
        if (!self)
            co_return true;
        _saved = true;
        // Copied into the coroutine's frame: the member would be destroyed with the model while
        // the callback is still being awaited.
        OnSaved onSaved = _onSaved;
        if (onSaved) {
            auto reporting = onSaved();
            co_await std::move(reporting);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return savedNow;
    // Field failures go under the fields whether `build` or the submit threw them; `built` matters
    // for the other types only.
    if (failure && !savedNow) {
        try {
            std::rethrow_exception(failure);
        } catch (const FieldFailures &fields) {
            FieldErrors errors;
            for (const auto &[key, message] : fields.fields())
                errors.insert(key, message);
            _fieldErrors = std::move(errors);
        } catch (...) {
            if (built)
                handleRequestFailure(failure);
            else
                _formError = buildFailureMessage(failure);
        }
    }
    // A failure of `onSaved` comes after the save and is dropped.
    _busy = false;
    // The flag is lowered first so that listeners see the finished state. Afterwards only a local
    // is read, because a listener may have deleted the model.
    notifyListeners();
    co_return savedNow;
}

void FinanceFormViewModel::clearField(const QString &key)
{
    // An unknown key changes nothing and therefore notifies nobody.
    if (!_fieldErrors.contains(key))
        return;
    removeFieldError(key);
    notifyListeners();
}

void FinanceFormViewModel::clearError()
{
    _formError.reset();
    notifyListeners();
}

void FinanceFormViewModel::handleRequestFailure(std::exception_ptr failure)
{
    _requestError = failureMessage(failure);
}

bool FinanceFormViewModel::removeFieldError(const QString &key)
{
    FieldErrors errors = _fieldErrors;
    const bool removed = errors.remove(key) > 0;
    _fieldErrors = std::move(errors);
    return removed;
}

} // namespace quorvine::finance
