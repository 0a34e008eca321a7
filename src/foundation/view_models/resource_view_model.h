#pragma once

#include "foundation/failure_message.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace quorvine::foundation {

//! The base of every view model that shows one loaded resource. Subclasses
//! supply `fetch`; `refresh` loads through it, and only the most recent load
//! may write `data`, `error` and `loading`. Writes go through `mutate`.
template<typename T>
class ResourceViewModel : public DisposeGuard
{
public:
    //! The asynchronous write handed to `mutate`. It is called only once the
    //! write is accepted, so a refused write never starts its request. Keep it
    //! a plain callable that starts a member or free coroutine with by-value
    //! arguments: the captures of a coroutine lambda die at its first suspension.
    using Action = std::function<QCoro::Task<>()>;

    explicit ResourceViewModel(QObject *parent = nullptr)
        : DisposeGuard(parent)
    {
    }

    //! The resource shown. Subclasses may present a derived value here (a
    //! pending reorder applied, an earlier detail kept); loads always store into
    //! `loadedData`.
    virtual std::optional<T> data() const { return _data; }
    //! The last successfully loaded resource; none before the first load and
    //! after a failed one.
    const std::optional<T> &loadedData() const { return _data; }
    //! Text of the last failure of a load or a write; none while one runs.
    const std::optional<QString> &error() const { return _error; }
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }

    //! Loads the resource. Never fails: a failure empties `data` and becomes
    //! `error`. A load superseded by a later `refresh` or by `dispose` changes
    //! nothing at all.
    virtual QCoro::Task<> refresh() { return runRefresh(); }

    //! Runs `action` as the view model's one write. Answers false at once,
    //! without calling `action`, while another write runs or once disposed.
    //! Answers true whenever the action succeeded; with `refreshAfter` the
    //! resource is then reloaded, and a failed reload stays visible as `error`
    //! (the write itself is done, so reporting it as failed would invite a
    //! repeat). A failed action becomes `error` and answers false.
    QCoro::Task<bool> mutate(Action action, bool refreshAfter = true)
    {
        return runMutate(std::move(action), refreshAfter);
    }

    //! Supersedes every running load, then disposes the notifier.
    void dispose() override
    {
        ++_generation;
        DisposeGuard::dispose();
    }

protected:
    virtual QCoro::Task<T> fetch() = 0;

    quint64 generation() const { return _generation; }
    //! Notifies unless disposed.
    void notify() { notifyListeners(); }
    //! For subclasses that change the loaded resource locally (after a write
    //! whose answer already holds the new state).
    void setLoadedData(std::optional<T> data) { _data = std::move(data); }
    void setError(std::optional<QString> error) { _error = std::move(error); }

private:
    QCoro::Task<> runRefresh()
    {
        if (disposed())
            co_return;
        const QPointer<ResourceViewModel> self(this);
        const quint64 generation = ++_generation;
        _loading = true;
        _error.reset();
        notify();
        // A listener may have deleted us, disposed us or started a newer load.
        // The pointer is checked on its own: no member may be touched once the
        // object is gone.
        if (!self)
            co_return;
        if (disposed() || generation != _generation)
            co_return;

        std::optional<T> result;
        std::optional<QString> failure;
        try {
            auto task = fetch();
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = failureMessage(std::current_exception());
        }
        if (!self)
            co_return;
        if (disposed() || generation != _generation)
            co_return;
        if (failure) {
            _data.reset();
            _error = std::move(failure);
        } else {
            _data = std::move(result);
        }
        _loading = false;
        notify();
    }

    QCoro::Task<bool> runMutate(Action action, bool refreshAfter)
    {
        if (_saving || disposed() || !action)
            co_return false;
        const QPointer<ResourceViewModel> self(this);
        _saving = true;
        _error.reset();
        notify();
        if (!self)
            co_return false;

        std::optional<QString> failure;
        try {
            auto task = action();
            co_await std::move(task);
        } catch (...) {
            failure = failureMessage(std::current_exception());
        }
        if (!self)
            co_return !failure;
        if (failure) {
            if (!disposed())
                _error = std::move(failure);
            _saving = false;
            notify();
            co_return false;
        }

        if (refreshAfter && !disposed()) {
            std::optional<QString> reloadFailure;
            try {
                // The subclass's override, so paged lists correct their page too.
                auto reload = refresh();
                co_await std::move(reload);
            } catch (...) {
                reloadFailure = failureMessage(std::current_exception());
            }
            if (!self)
                co_return true;
            if (reloadFailure && !disposed())
                _error = std::move(reloadFailure);
        }
        _saving = false;
        notify();
        co_return true;
    }

    std::optional<T> _data;
    std::optional<QString> _error;
    bool _loading = false;
    bool _saving = false;
    quint64 _generation = 0;
};

} // namespace quorvine::foundation
