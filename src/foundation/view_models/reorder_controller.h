#pragma once

#include "foundation/async/refused.h"
#include "foundation/domain_id.h"
#include "foundation/view_models/resource_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quorvine::foundation {

//! Optimistic drag reordering of a loaded list. While an order is being saved
//! it is `pending`, and the owning view model shows it instead of the loaded
//! order and refuses its other reorder-related actions.
template<typename Item>
class ReorderController
{
public:
    using IdOf = std::function<DomainId(const Item &)>;
    using Reload = std::function<QCoro::Task<>()>;
    //! Sends the previous and the new id order.
    using Save = std::function<QCoro::Task<>(QList<DomainId> previousIds, QList<DomainId> orderedIds)>;

    ReorderController()
        : _state(std::make_shared<State>())
    {
    }

    ReorderController(const ReorderController &) = delete;
    ReorderController &operator=(const ReorderController &) = delete;

    const std::optional<QList<Item>> &pending() const { return _state->pending; }
    bool isPending() const { return _state->pending.has_value(); }
    //! What the owner shows: the pending order while set, else `loaded`.
    QList<Item> visible(QList<Item> loaded) const { return _state->pending ? *_state->pending : std::move(loaded); }

    //! Moves the item at `fromIndex` to `toIndex` (a position in the list after
    //! the removal), shows that order at once and saves it through the owner's
    //! `mutate`, then reloads. Answers true when the order was saved and
    //! reloaded; false, changing nothing, when reordering is not allowed now,
    //! the owner is busy or disposed, another order is being saved, or the
    //! indexes are equal or out of range. A failed save or reload becomes the
    //! owner's `error` and the loaded order shows again.
    template<typename Resource>
    QCoro::Task<bool> reorder(bool allowed, IdOf idOf, QList<Item> items, qsizetype toIndex, qsizetype fromIndex,
                              ResourceViewModel<Resource> *owner, Reload reload, Save save)
    {
        const qsizetype count = items.size();
        if (!allowed || !owner || owner->disposed() || owner->loading() || owner->saving() || _state->pending
            || toIndex == fromIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= count || toIndex >= count
            || !idOf || !save || !reload)
            return refused();

        QList<Item> reordered = items;
        Item moved = reordered.takeAt(fromIndex);
        reordered.insert(toIndex, std::move(moved));

        QList<DomainId> previousIds;
        QList<DomainId> orderedIds;
        previousIds.reserve(count);
        orderedIds.reserve(count);
        for (const Item &item : items)
            previousIds.append(idOf(item));
        for (const Item &item : reordered)
            orderedIds.append(idOf(item));

        const quint64 attempt = ++_state->attempts;
        _state->pending = std::move(reordered);
        // The action holds the state, not the controller, which may die with its
        // owner while the save runs.
        std::shared_ptr<State> state = _state;
        const QPointer<QObject> guard(owner);
        typename ResourceViewModel<Resource>::Action action = [state, attempt, guard, previousIds, orderedIds, reload,
                                                              save]() {
            return saveAndReload(state, attempt, guard, previousIds, orderedIds, reload, save);
        };
        auto written = owner->mutate(std::move(action), false);
        return finish(std::move(written), std::move(state), attempt);
    }

private:
    struct State
    {
        std::optional<QList<Item>> pending;
        quint64 attempts = 0;
    };

    static void clearPending(State &state, quint64 attempt)
    {
        if (state.attempts == attempt)
            state.pending.reset();
    }

    static QCoro::Task<> saveAndReload(std::shared_ptr<State> state, quint64 attempt, QPointer<QObject> owner,
                                       QList<DomainId> previousIds, QList<DomainId> orderedIds, Reload reload,
                                       Save save)
    {
        try {
            auto saving = save(std::move(previousIds), std::move(orderedIds));
            co_await std::move(saving);
            // The reload usually belongs to the owner, which may be gone by now.
            if (!owner) {
                clearPending(*state, attempt);
                co_return;
            }
            auto reloading = reload();
            co_await std::move(reloading);
        } catch (...) {
            clearPending(*state, attempt);
            throw;
        }
        clearPending(*state, attempt);
    }

    // When the owner refused the write (it cannot, after the checks above, but
    // its `mutate` decides) the action never ran and the order must not stay.
    static QCoro::Task<bool> finish(QCoro::Task<bool> written, std::shared_ptr<State> state, quint64 attempt)
    {
        const bool saved = co_await std::move(written);
        clearPending(*state, attempt);
        co_return saved;
    }

    std::shared_ptr<State> _state;
};

} // namespace quorvine::foundation
