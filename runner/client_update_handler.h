#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

namespace quorvine::foundation {
class MethodChannel;
}

namespace quorvine::runner {

//! Answers the client-update channel for a runner without an installer and
//! self-update framework: updates are not configured, no newer version is
//! ever found, and no install is taken over. "downloadProgress" is never sent.
class ClientUpdateHandler
{
public:
    //! `version` is the running client's version.
    explicit ClientUpdateHandler(QString version);

    void install(foundation::MethodChannel &channel);
    QCoro::Task<QVariant> handle(QString method, QVariant arguments);

private:
    QString _version;
};

} // namespace quorvine::runner
