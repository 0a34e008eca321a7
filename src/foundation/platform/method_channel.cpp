/*
 * Carries calls in both directions through one coroutine, deliver: it checks the arguments, waits
 * for a later turn of the event loop, picks the handler of the side addressed and checks its
 * answer. The handler is looked up after that wait, so one installed or replaced just after a call
 * was made is the one that answers it. Failures, refused arguments included, surface when the
 * returned task is awaited rather than at the call itself.
 */
#include "foundation/platform/method_channel.h"

#include "foundation/async/async_completion.h"
#include "foundation/failure.h"
#include "foundation/platform/channel_error.h"
#include "foundation/platform/channel_not_implemented.h"

#include <QPointer>
#include <QTimer>

namespace quorvine::foundation {

namespace {

// Resumes on the next turn of the event loop. No context object: the channel
// may be gone by then, and the awaiting call must still end.
QCoro::Task<> nextTurn()
{
    AsyncCompletion<void> turn;
    QTimer::singleShot(0, [turn]() mutable { turn.complete(); });
    co_await turn.wait();
}

} // namespace

MethodChannel::MethodChannel(QString name, QObject *parent)
    : QObject(parent)
    , _name(std::move(name))
{
}

MethodChannel::~MethodChannel() = default;

QCoro::Task<QVariant> MethodChannel::invoke(QString method, QVariant arguments)
{
    return deliver(Side::Host, std::move(method), std::move(arguments));
}

void MethodChannel::setMethodCallHandler(MethodHandler handler)
{
    _consoleHandler = std::move(handler);
}

void MethodChannel::setHostHandler(MethodHandler handler)
{
    _hostHandler = std::move(handler);
}

QCoro::Task<QVariant> MethodChannel::invokeConsole(QString method, QVariant arguments)
{
    return deliver(Side::Console, std::move(method), std::move(arguments));
}

bool MethodChannel::isCodecValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    // Containers are checked recursively: a list holding a QDateTime fails as a whole, while an
    // empty list passes.
    case QMetaType::QVariantList:
        for (const QVariant &item : value.toList()) {
            if (!isCodecValue(item))
                return false;
        }
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!isCodecValue(it.value()))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

QCoro::Task<QVariant> MethodChannel::deliver(Side to, QString method, QVariant arguments)
{
    if (!isCodecValue(arguments))
        throw ArgumentFailure(QStringLiteral("Arguments of \"%1\" on \"%2\" cannot be sent").arg(method, _name));

    // Both are taken before the suspension, because the channel may be destroyed during it: the
    // guard detects that, and the error text then needs a name that does not live in the channel.
    const QPointer<MethodChannel> self(this);
    const QString channel = _name;
    co_await nextTurn();
    if (!self)
        throw ChannelError(QStringLiteral("unavailable"), QStringLiteral("Channel \"%1\" is closed").arg(channel));

    // A copy: the handler may replace itself while it runs.
    MethodHandler handler = to == Side::Host ? _hostHandler : _consoleHandler;
    if (!handler)
        throw ChannelNotImplemented(channel, method);

    QVariant answer;
    try {
        // Called inside the try so that a handler that throws before returning its task is
        // translated too. The method name is passed as a copy because the answer check below may
        // still report it; the arguments are not read again and can be moved.
        auto call = handler(method, std::move(arguments));
        answer = co_await std::move(call);
    } catch (const ChannelError &) {
        // Rethrown ahead of the general handlers below, which would replace its own code with
        // "error".
        throw;
    } catch (const ChannelNotImplemented &) {
        throw;
    } catch (const std::exception &failure) {
        throw ChannelError(QStringLiteral("error"), QString::fromUtf8(failure.what()));
    } catch (...) {
        throw ChannelError(QStringLiteral("error"), QStringLiteral("Unknown failure"));
    }
    // The channel may also have gone while the handler ran, so from here on only locals and a
    // static function are used.
    if (!isCodecValue(answer))
        throw ChannelError(QStringLiteral("codec"),
                           QStringLiteral("The answer to \"%1\" on \"%2\" cannot be sent").arg(method, channel));
    co_return answer;
}

} // namespace quorvine::foundation
