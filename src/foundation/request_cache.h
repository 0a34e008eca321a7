#pragma once

#include "foundation/async/async_completion.h"
#include "foundation/async/scheduler.h"
#include "foundation/async/task.h"

#include <QCoroTask>
#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorvine::foundation {

//! Keeps the answers of recent loads for a short time and shares one running
//! load among every caller that asks for the same key meanwhile. Keys need
//! only value equality; a caller that gives no key reads the answer kept under
//! the key none. Failures are never kept. Owners clear or invalidate after
//! writes that change what the cache holds, and when they are disposed.
template<typename K, typename V>
class RequestCache
{
public:
    using Key = std::optional<K>;
    using Load = std::function<QCoro::Task<V>()>;
    using Retain = std::function<bool(const V &)>;

    struct Options
    {
        std::chrono::milliseconds maxAge = std::chrono::seconds(300);
        int maxEntries = 1;
        //! Clock used for expiry; the system clock when none is given. It must
        //! outlive the cache.
        const Clock *clock = nullptr;
    };

    explicit RequestCache(Options options = {})
        : _impl(std::make_shared<Impl>(options))
    {
    }

    // Copies would share running loads with the original; owners keep one.
    RequestCache(const RequestCache &) = delete;
    RequestCache &operator=(const RequestCache &) = delete;

    //! Answers the kept value of `key` while it is fresh, joins the running load
    //! of `key` when there is one, and otherwise starts `load`. A loaded value
    //! is kept only when `retain` (if given) accepts it. `load` is called, if at
    //! all, before `read` returns.
    QCoro::Task<V> read(Load load, Key key = std::nullopt, Retain retain = {})
    {
        Impl &impl = *_impl;
        if (auto kept = impl.takeFresh(key))
            return ready(std::move(*kept));
        if (auto running = impl.running(key))
            return running->wait();

        AsyncCompletion<V> completion;
        const quint64 token = ++impl.lastToken;
        impl.inFlight.push_back(InFlight{key, token, completion});
        // Registered before the load starts, so a load that answers at once
        // finds its own registration.
        detach(runLoad(_impl, std::move(key), token, completion, std::move(load), std::move(retain)),
               "request cache load");
        return completion.wait();
    }

    //! Forgets the kept answer of `key` and its running load. Callers already
    //! waiting still receive that load's result, which is then not kept.
    void invalidate(const Key &key)
    {
        _impl->removeEntry(key);
        _impl->removeInFlight(key);
    }

    //! Forgets every kept answer and every running load (whose results are then
    //! delivered to their waiters but not kept).
    void clear()
    {
        _impl->entries.clear();
        _impl->inFlight.clear();
    }

    //! The number of answers kept, expired ones included until they are dropped.
    int size() const { return int(_impl->entries.size()); }

private:
    struct Entry
    {
        Key key;
        QDateTime expiresAt;
        V value;
    };

    struct InFlight
    {
        Key key;
        quint64 token;
        AsyncCompletion<V> completion;
    };

    struct Impl
    {
        explicit Impl(const Options &options)
            : maxAge(options.maxAge)
            , maxEntries(options.maxEntries)
            , clock(options.clock ? options.clock : &Clock::system())
        {
        }

        //! Removes the key's entry; puts it back as the most recently used and
        //! answers its value when it has not expired.
        std::optional<V> takeFresh(const Key &key)
        {
            const auto found = findEntry(key);
            if (found == entries.end())
                return std::nullopt;
            Entry entry = std::move(*found);
            entries.erase(found);
            if (!(clock->now() < entry.expiresAt))
                return std::nullopt;
            std::optional<V> value(entry.value);
            entries.push_back(std::move(entry));
            return value;
        }

        std::optional<AsyncCompletion<V>> running(const Key &key) const
        {
            for (const InFlight &load : inFlight) {
                if (load.key == key)
                    return load.completion;
            }
            return std::nullopt;
        }

        bool isRegistered(const Key &key, quint64 token) const
        {
            return std::any_of(inFlight.begin(), inFlight.end(),
                               [&](const InFlight &load) { return load.token == token && load.key == key; });
        }

        void store(const Key &key, const V &value)
        {
            removeEntry(key);
            entries.push_back(Entry{key, clock->now().addMSecs(maxAge.count()), value});
            while (int(entries.size()) > std::max(maxEntries, 0))
                entries.pop_front();
        }

        typename std::list<Entry>::iterator findEntry(const Key &key)
        {
            return std::find_if(entries.begin(), entries.end(), [&](const Entry &entry) { return entry.key == key; });
        }

        void removeEntry(const Key &key)
        {
            const auto found = findEntry(key);
            if (found != entries.end())
                entries.erase(found);
        }

        void removeInFlight(const Key &key)
        {
            inFlight.erase(std::remove_if(inFlight.begin(), inFlight.end(),
                                          [&](const InFlight &load) { return load.key == key; }),
                           inFlight.end());
        }

        void removeInFlight(const Key &key, quint64 token)
        {
            inFlight.erase(std::remove_if(inFlight.begin(), inFlight.end(),
                                          [&](const InFlight &load) { return load.token == token && load.key == key; }),
                           inFlight.end());
        }

        std::chrono::milliseconds maxAge;
        int maxEntries;
        const Clock *clock;
        std::list<Entry> entries; // least recently used first
        std::vector<InFlight> inFlight;
        quint64 lastToken = 0;
    };

    static QCoro::Task<V> ready(V value) { co_return value; }

    // Holds the cache's state only weakly: a cache destroyed while its load runs
    // still hands the result to the callers waiting for it.
    static QCoro::Task<> runLoad(std::weak_ptr<Impl> weak, Key key, quint64 token, AsyncCompletion<V> completion,
                                 Load load, Retain retain)
    {
        std::optional<V> value;
        std::exception_ptr failure;
        try {
            auto task = load();
            value.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        if (const auto impl = weak.lock(); impl && impl->isRegistered(key, token)) {
            bool keep = value.has_value();
            if (keep && retain) {
                try {
                    keep = retain(*value);
                } catch (...) {
                    keep = false;
                }
            }
            if (keep)
                impl->store(key, *value);
            // Unregistered before delivery: a caller resumed by a failure that
            // reads again must start a new load instead of joining this one.
            impl->removeInFlight(key, token);
        }
        if (failure)
            completion.fail(failure);
        else
            completion.complete(std::move(*value));
    }

    std::shared_ptr<Impl> _impl;
};

} // namespace quorvine::foundation
