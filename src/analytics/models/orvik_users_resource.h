#pragma once

#include "foundation/api_failure.h"
#include "foundation/async/scheduler.h"
#include "foundation/async/task.h"
#include "foundation/view_models/resource_view_model.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace quorvine::analytics {

//! A side resource of the users list (the overview, the SKU options) that
//! counts as fresh for `timeToLive` from the start of its last load. The
//! list brings it up to date with `ensureLoaded` on each of its own loads;
//! it notifies its listeners on its own.
template<typename T>
class OrvikUsersResource final : public foundation::ResourceViewModel<T>
{
public:
    using Loader = std::function<QCoro::Task<T>()>;

    //! `clock` must outlive the resource.
    OrvikUsersResource(Loader loader, std::chrono::seconds timeToLive, bool canRead, const foundation::Clock &clock,
                       QObject *parent = nullptr)
        : foundation::ResourceViewModel<T>(parent)
        , _loader(std::move(loader))
        , _timeToLive(timeToLive)
        , _canRead(canRead)
        , _clock(clock)
    {
    }

    bool canRead() const { return _canRead; }
    //! Start of the last load plus the time to live; none before the first
    //! load and after `invalidate`.
    const std::optional<QDateTime> &expiresAt() const { return _expiresAt; }

    //! Starts a load unless it may not read, is disposed, a load started since
    //! the last `invalidate` is running, or the data is still fresh.
    void ensureLoaded()
    {
        if (!_canRead || this->disposed())
            return;
        if (_expiresAt && this->loading())
            return;
        if (_expiresAt && this->loadedData() && _clock.now() < *_expiresAt)
            return;
        foundation::detach(this->refresh(), "project users side resource");
    }

    //! The next `ensureLoaded` loads again, even while a load runs (the newer
    //! one wins).
    void invalidate() { _expiresAt.reset(); }

protected:
    QCoro::Task<T> fetch() override
    {
        if (!_canRead)
            throw foundation::ApiFailure(QStringLiteral("当前角色没有Orvik用户查看权限"));
        _expiresAt = _clock.now().addSecs(_timeToLive.count());
        auto load = _loader();
        co_return co_await std::move(load);
    }

private:
    Loader _loader;
    std::chrono::seconds _timeToLive;
    bool _canRead;
    const foundation::Clock &_clock;
    std::optional<QDateTime> _expiresAt;
};

} // namespace quorvine::analytics
