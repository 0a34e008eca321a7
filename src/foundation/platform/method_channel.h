#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace quorvine::foundation {

//! Answers one method call. It returns the task of a member or free coroutine
//! (never a coroutine lambda with captures) and fails with ChannelError or
//! ChannelNotImplemented; any other failure reaches the caller as a
//! ChannelError with the code "error".
using MethodHandler = std::function<QCoro::Task<QVariant>(QString method, QVariant arguments)>;

//! A named, two-way method channel between the console and the desktop runner
//! that hosts it, in one process. The console calls `invoke` and answers calls
//! from the host through `setMethodCallHandler`; the host answers the
//! console's calls through `setHostHandler` and calls the console through
//! `invokeConsole`.
//!
//! Values are those of the standard method codec: null (an invalid QVariant),
//! bool, integers, double, QString, QByteArray, QVariantList and QVariantMap
//! of these. Anything else is refused with an ArgumentFailure before it is
//! sent. Calls are always delivered on a later turn of the event loop, never
//! inside the caller's own stack, so a handler may freely change the widgets
//! whose event started the call.
class MethodChannel : public QObject
{
    Q_OBJECT

public:
    explicit MethodChannel(QString name, QObject *parent = nullptr);
    ~MethodChannel() override;

    const QString &name() const { return _name; }

    //! Calls `method` on the host. Fails with ChannelNotImplemented when the
    //! host installed no handler.
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments = {});
    //! Installs the console's handler of calls from the host; an empty
    //! function removes it.
    void setMethodCallHandler(MethodHandler handler);
    bool hasMethodCallHandler() const { return static_cast<bool>(_consoleHandler); }

    //! Installs the host's handler of calls from the console.
    void setHostHandler(MethodHandler handler);
    //! Calls `method` on the console. Fails with ChannelNotImplemented when
    //! the console installed no handler.
    QCoro::Task<QVariant> invokeConsole(QString method, QVariant arguments = {});

    //! Whether `value` can travel through the standard method codec.
    static bool isCodecValue(const QVariant &value);

private:
    enum class Side { Host, Console };
    QCoro::Task<QVariant> deliver(Side to, QString method, QVariant arguments);

    QString _name;
    MethodHandler _consoleHandler;
    MethodHandler _hostHandler;
};

} // namespace quorvine::foundation
