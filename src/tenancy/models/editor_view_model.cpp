/*
 * Runs an editor's operations one at a time and turns each outcome into state for its listeners.
 * `submit` wraps the save as a `Work` and, like `runAction`, goes through `start`, which claims
 * `_operation` and hands over to the static `observe`. That awaits the work and lets `finish`
 * record the outcome. `_operation` is both the busy flag and the lock, so it is set before the
 * first notification.
 */
#include "tenancy/models/editor_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/failure_message.h"
#include "tenancy/models/refused.h"

namespace quorvine::tenancy {

using namespace foundation;

namespace {

// Both parameters are taken by value, so the coroutine frame owns them across the await, whatever
// becomes of the lambda that passed them.
QCoro::Task<> callSave(EditorViewModel::Save save, EditorValues values)
{
    if (!save)
        throw StateFailure(QStringLiteral("没有可执行的保存"));
    auto saving = save(std::move(values));
    co_await std::move(saving);
}

} // namespace

QString editorValue(const EditorValues &values, const QString &key)
{
    for (const auto &[field, text] : values) {
        if (field == key)
            return text;
    }
    return {};
}

EditorViewModel::EditorViewModel(Save onSave, QObject *parent)
    : DisposeGuard(parent)
    , _onSave(std::move(onSave))
{
}

QCoro::Task<bool> EditorViewModel::submit(EditorValues values)
{
    // The copy is taken here, when the work starts.
    Work work = [save = _onSave, values = std::move(values)]() { return callSave(save, values); };
    return start(std::move(work), EditorOperation::Save);
}

QCoro::Task<bool> EditorViewModel::runAction(Work work)
{
    return start(std::move(work), EditorOperation::Action);
}

QCoro::Task<bool> EditorViewModel::start(Work work, EditorOperation kind)
{
    if (_operation || disposed())
        return refused();
    _operation = kind;
    _error.reset();
    _fieldErrors = {};
    AsyncCompletion<void> done;
    _pending = done;
    // Taken before notifying, because a listener may delete this object; after that only `self`
    // and the locals are used.
    const QPointer<EditorViewModel> self(this);
    notifyListeners();
    // Started within this call whatever a listener did, so the work runs and
    // `pending` completes even when the view model is gone by now.
    return observe(self, std::move(work), std::move(done));
}

QCoro::Task<bool> EditorViewModel::observe(QPointer<EditorViewModel> self, Work work, AsyncCompletion<void> done)
{
    std::exception_ptr failure;
    try {
        // Called inside the try: a callable that throws before handing back
        // its task fails the operation like any other failure.
        if (!work)
            throw StateFailure(QStringLiteral("没有可执行的操作"));
        auto running = work();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    bool result = false;
    // Held back so that `done` completes even when `finish` throws, then rethrown to whoever
    // awaits the operation.
    std::exception_ptr escaped;
    if (self) {
        try {
            result = self->finish(failure);
        } catch (...) {
            escaped = std::current_exception();
        }
    }
    done.complete();
    if (escaped)
        std::rethrow_exception(escaped);
    co_return result;
}

bool EditorViewModel::finish(std::exception_ptr failure)
{
    if (disposed())
        return false;
    if (!failure) {
        _operation.reset();
        notifyListeners();
        // A listener may have disposed the view model during the notification, and then even a
        // finished save reports false.
        return !disposed();
    }
    struct ClearOperation
    {
        EditorViewModel *model;
        ~ClearOperation()
        {
            // Also when reading the failure itself failed.
            if (!model->disposed()) {
                model->_operation.reset();
                model->notifyListeners();
            }
        }
    };
    // Runs on leaving the function, after the errors are stored, so listeners see the errors and
    // the end of the operation in one notification.
    const ClearOperation clear{this};
    try {
        std::rethrow_exception(failure);
    } catch (const FieldFailures &fields) {
        QMap<QString, QString> errors;
        for (const auto &[key, message] : fields.fields()) {
            // The first message of a key wins: ("name", "a") followed by ("name", "b") keeps "a".
            if (!errors.contains(key))
                errors.insert(key, message);
        }
        _fieldErrors = std::move(errors);
    } catch (...) {
        _error = failureMessage(std::current_exception());
    }
    return false;
}

void EditorViewModel::clearField(const QString &key)
{
    if (disposed() || !_fieldErrors.contains(key))
        return;
    QMap<QString, QString> remaining = _fieldErrors;
    remaining.remove(key);
    _fieldErrors = std::move(remaining);
    notifyListeners();
}

void EditorViewModel::clearError()
{
    if (disposed() || !_error)
        return;
    _error.reset();
    notifyListeners();
}

} // namespace quorvine::tenancy
