/*
 * Keeps time as a plain counter that only advance() moves, running due callbacks inside that call
 * on the caller's stack. start() queues an entry and shares its state with the returned handle;
 * clearing that state's active flag cancels the call.
 */
#include "support/fake_scheduler.h"

#include <algorithm>

namespace quorvine::testing {

using std::chrono::milliseconds;

foundation::ScheduledCall FakeScheduler::start(milliseconds delay, bool repeating, std::function<void()> callback)
{
    auto state = std::make_shared<foundation::ScheduledCall::State>();
    // A negative delay counts as zero. The running order number breaks ties between equal due
    // times.
    auto entry = std::make_shared<Entry>(Entry{_now + std::max(delay, milliseconds(0)), delay, repeating, _order++,
                                               std::move(callback), state});
    _entries.push_back(entry);
    return foundation::ScheduledCall(state);
}

void FakeScheduler::advance(milliseconds step)
{
    const milliseconds target = _now + step;
    for (;;) {
        std::erase_if(_entries, [](const auto &entry) { return !entry->state->active; });
        auto next = std::min_element(_entries.begin(), _entries.end(), [](const auto &a, const auto &b) {
            return a->due != b->due ? a->due < b->due : a->order < b->order;
        });
        if (next == _entries.end() || (*next)->due > target)
            break;
        auto entry = *next;
        _now = entry->due;
        if (entry->repeating) {
            // At least 1 ms, or a zero interval would never leave the loop. advance(3 ms) fires
            // such a call at 0, 1, 2 and 3.
            entry->due += std::max(entry->interval, milliseconds(1));
            entry->order = _order++;
        } else {
            entry->state->active = false;
            _entries.erase(next);
        }
        // Copy: the callback may cancel its own call or schedule others.
        auto callback = entry->callback;
        callback();
    }
    _now = target;
}

std::vector<milliseconds> FakeScheduler::pendingDelays() const
{
    std::vector<milliseconds> delays;
    for (const auto &entry : _entries) {
        // Cancelled entries stay listed until the next advance().
        if (entry->state->active)
            delays.push_back(entry->due - _now);
    }
    std::sort(delays.begin(), delays.end());
    return delays;
}

int FakeScheduler::pendingCount() const
{
    return int(pendingDelays().size());
}

} // namespace quorvine::testing
