#pragma once

#include "foundation/async/serial_queue.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::foundation {
class Preferences;
}

namespace quorvine::app {

//! The operator's light or dark choice in the local settings: true light,
//! false dark, nothing stored no choice. Reads and writes run one after
//! another, and a failed one never blocks the next.
class LocalThemePreferences
{
public:
    //! `preferences` must outlive this.
    LocalThemePreferences(foundation::Preferences &preferences, const QString &environment);
    ~LocalThemePreferences();
    LocalThemePreferences(const LocalThemePreferences &) = delete;
    LocalThemePreferences &operator=(const LocalThemePreferences &) = delete;

    const QString &storageKey() const { return _state->key; }

    //! Fails with the store's failure, and with a FormatFailure for a stored
    //! value that is not a truth value.
    QCoro::Task<std::optional<bool>> readLightMode();
    QCoro::Task<> writeLightMode(bool light);

private:
    //! Shared with the queued steps; a step that starts once this is gone
    //! touches nothing (a read answers none).
    struct State
    {
        foundation::Preferences *preferences;
        QString key;
        bool alive = true;
    };

    static QCoro::Task<std::optional<bool>> readStep(std::shared_ptr<const State> state);
    static QCoro::Task<> writeStep(std::shared_ptr<const State> state, bool light);

    const std::shared_ptr<State> _state;
    foundation::SerialQueue _queue;
};

} // namespace quorvine::app
