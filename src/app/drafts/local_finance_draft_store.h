#pragma once

#include "app/client_configuration.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvine::foundation {
class Preferences;
}

namespace quorvine::app {

//! Unsent finance work kept on this machine: texts under the caller's keys,
//! in the local settings, behind a prefix of the environment and the service
//! address, so that builds for different services never see each other's
//! drafts. Keys and texts are the caller's and are not interpreted. Failures
//! of the settings store reach the caller unchanged.
class LocalFinanceDraftStore
{
public:
    //! `preferences` must outlive this.
    LocalFinanceDraftStore(ClientConfiguration configuration, foundation::Preferences &preferences);

    //! "quorvine.v2.finance-draft.", the unpadded base64url form of the JSON
    //! array of the environment and the resolved service address, then ".".
    //! Throws the configuration's StateFailure when it has no valid address.
    const QString &keyPrefix();

    //! None when nothing is stored under `key`.
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString text);
    //! Removing an absent draft is no failure.
    QCoro::Task<> remove(QString key);

private:
    ClientConfiguration _configuration;
    foundation::Preferences &_preferences;
    QString _prefix;
};

} // namespace quorvine::app
