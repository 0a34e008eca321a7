#pragma once

#include "foundation/async/serial_queue.h"

#include <QCoroTask>
#include <QString>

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

    const QString &storageKey() const { return _key; }

    //! Fails with the store's failure, and with a FormatFailure for a stored
    //! value that is not a truth value.
    QCoro::Task<std::optional<bool>> readLightMode();
    QCoro::Task<> writeLightMode(bool light);

private:
    foundation::Preferences &_preferences;
    QString _key;
    foundation::SerialQueue _queue;
};

} // namespace quorvine::app
