#pragma once

#include "foundation/json.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace quorvine::finance {

class RemoteFinanceRepository;

//! One permission-guarded submission of a finance form: the busy and saved
//! flags, a form-level message, the message of the last failed request and
//! the messages under the form's fields.
class FinanceFormViewModel : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    //! Whether the operator may write business flows now.
    using CanWrite = std::function<bool()>;
    //! Awaited after a successful save.
    using OnSaved = std::function<QCoro::Task<>()>;
    //! The request body, or a failure (a FieldFailures for the fields).
    using Build = std::function<foundation::Json()>;
    using Submit = std::function<QCoro::Task<>(foundation::Json body)>;
    using FieldErrors = QMap<QString, QString>;

    //! `repository` must outlive the model.
    FinanceFormViewModel(RemoteFinanceRepository &repository, CanWrite canWrite, OnSaved onSaved,
                         QObject *parent = nullptr);

    bool busy() const { return _busy; }
    //! Final: a saved form takes no further submission.
    bool saved() const { return _saved; }
    const std::optional<QString> &formError() const { return _formError; }
    const std::optional<QString> &requestError() const { return _requestError; }
    //! Replaced as a whole on every change, never edited in place.
    const FieldErrors &fieldErrors() const { return _fieldErrors; }
    //! Not disposed and the operator may write.
    bool allowed() const;

    //! Builds the body and submits it; true once the flow was saved (also
    //! when `onSaved` then fails).
    QCoro::Task<bool> send(Build build, Submit submit);
    void clearField(const QString &key);
    void clearError();

protected:
    //! A failure of the request (anything after `build` that is no
    //! FieldFailures); the base shows it as the request error.
    virtual void handleRequestFailure(std::exception_ptr failure);

    RemoteFinanceRepository &repository() const { return _repository; }
    bool canWrite() const { return _canWrite && _canWrite(); }
    void setBusy(bool busy) { _busy = busy; }
    void setFormError(std::optional<QString> message) { _formError = std::move(message); }
    void setRequestError(std::optional<QString> message) { _requestError = std::move(message); }
    void setFieldErrors(FieldErrors errors) { _fieldErrors = std::move(errors); }
    //! Drops `key` from the field errors (always replacing the map); true when it was there.
    bool removeFieldError(const QString &key);

private:
    QCoro::Task<bool> runSend(Build build, Submit submit);

    RemoteFinanceRepository &_repository;
    CanWrite _canWrite;
    OnSaved _onSaved;
    bool _busy = false;
    bool _saved = false;
    std::optional<QString> _formError;
    std::optional<QString> _requestError;
    FieldErrors _fieldErrors;
};

} // namespace quorvine::finance
