#pragma once

#include "foundation/async/async_completion.h"
#include "foundation/platform/host_bridge.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <utility>

namespace quorvine::testing {

//! A host bridge whose side of the channels a test scripts. A call from the
//! console first waits for any gate armed with `holdNext`, then takes a
//! one-shot fault armed with `failNext`, then the standing script of its
//! method (`answer`, `fail`, `on`); a method without a script answers
//! ChannelNotImplemented. Every call is recorded when it arrives.
class FakeHost final : public foundation::HostBridge
{
public:
    struct Call
    {
        QString channel;
        QString method;
        QVariant arguments;
    };
    using Script = std::function<QVariant(const QVariant &arguments)>;

    FakeHost();
    ~FakeHost() override;

    //! Standing scripts; each replaces the method's earlier one. A script may
    //! throw ChannelError or ChannelNotImplemented.
    void on(const QString &channel, const QString &method, Script script);
    void answer(const QString &channel, const QString &method, QVariant value);
    void fail(const QString &channel, const QString &method, QString code, QString message = {});
    void forget(const QString &channel, const QString &method);

    //! The next call of the method fails with ChannelError(code, message),
    //! once; several armed faults are used in order.
    void failNext(const QString &channel, const QString &method, QString code, QString message = {});
    //! The next call of the method waits until the test completes the gate
    //! (then it runs as scripted) or fails it (then it fails with that).
    foundation::AsyncCompletion<void> holdNext(const QString &channel, const QString &method);

    //! Scripts "read", "write" and "delete" of the keychain channel over
    //! `keychain()`, as the runner answers them.
    void installMemoryKeychain();
    QMap<QString, QString> &keychain() { return _keychain; }

    const QList<Call> &calls() const { return _calls; }
    QList<Call> calls(const QString &channel) const;
    //! "channel method" of every call, in order; the channel as its last segment.
    QStringList callNames() const;
    void clearCalls() { _calls.clear(); }

    //! Calls the console's handler of `channel`, as the runner would.
    QCoro::Task<QVariant> sendToConsole(QString channel, QString method, QVariant arguments = {});

private:
    using MethodKey = std::pair<QString, QString>;
    QCoro::Task<QVariant> handle(QString channel, QString method, QVariant arguments);

    std::map<MethodKey, Script> _scripts;
    std::map<MethodKey, std::deque<std::exception_ptr>> _faults;
    std::map<MethodKey, std::deque<foundation::AsyncCompletion<void>>> _gates;
    QMap<QString, QString> _keychain;
    QList<Call> _calls;
};

} // namespace quorvine::testing
