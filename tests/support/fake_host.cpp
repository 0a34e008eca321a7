/*
 * Stands in for the host side of three platform channels, so a test decides how each console call
 * ends. The constructor binds handle() to the channels, and every call runs through it. Scripts,
 * faults and gates are keyed by channel and method; faults and gates are queues used up from the
 * front, while a script stays until it is replaced or forgotten. sendToConsole goes the other way
 * and calls into the console's own handler.
 */
#include "support/fake_host.h"

#include "foundation/platform/channel_error.h"
#include "foundation/platform/channel_not_implemented.h"
#include "foundation/platform/method_channel.h"

namespace quorvine::testing {

using foundation::AsyncCompletion;
using foundation::ChannelError;
using foundation::ChannelNotImplemented;
using foundation::MethodChannel;

namespace {

// The type is checked before the text is read, because toString() would turn a number into a text
// and let it pass.
QString keyArgument(const QVariant &arguments)
{
    const QVariant key = arguments.toMap().value(QStringLiteral("key"));
    if (key.typeId() != QMetaType::QString || key.toString().isEmpty())
        throw ChannelError(QStringLiteral("bad-arguments"), QStringLiteral("key must be a text"));
    return key.toString();
}

} // namespace

FakeHost::FakeHost()
{
    for (MethodChannel *channel : {&sessionKeychain(), &clientUpdates(), &pageNavigation()}) {
        const QString name = channel->name();
        // The name is bound here because handle() serves all three channels and needs it for the
        // lookup key.
        channel->setHostHandler([this, name](QString method, QVariant arguments) {
            return handle(name, std::move(method), std::move(arguments));
        });
    }
}

FakeHost::~FakeHost() = default;

void FakeHost::on(const QString &channel, const QString &method, Script script)
{
    _scripts[{channel, method}] = std::move(script);
}

void FakeHost::answer(const QString &channel, const QString &method, QVariant value)
{
    on(channel, method, [value](const QVariant &) { return value; });
}

void FakeHost::fail(const QString &channel, const QString &method, QString code, QString message)
{
    // Throws on each call for as long as the script stands; failNext is the one-shot form.
    on(channel, method, [code, message](const QVariant &) -> QVariant { throw ChannelError(code, message); });
}

void FakeHost::forget(const QString &channel, const QString &method)
{
    _scripts.erase({channel, method});
}

void FakeHost::failNext(const QString &channel, const QString &method, QString code, QString message)
{
    _faults[{channel, method}].push_back(std::make_exception_ptr(ChannelError(std::move(code), std::move(message))));
}

AsyncCompletion<void> FakeHost::holdNext(const QString &channel, const QString &method)
{
    AsyncCompletion<void> gate;
    // The queue and the test each hold a handle to the gate, so completing the returned one lets
    // the waiting call go on.
    _gates[{channel, method}].push_back(gate);
    return gate;
}

void FakeHost::installMemoryKeychain()
{
    const QString channel = QString::fromLatin1(sessionKeychainName);
    on(channel, QStringLiteral("read"), [this](const QVariant &arguments) -> QVariant {
        const QString key = keyArgument(arguments);
        // An unknown key gives an invalid QVariant, which the caller can tell from a stored empty
        // text.
        return _keychain.contains(key) ? QVariant(_keychain.value(key)) : QVariant();
    });
    on(channel, QStringLiteral("write"), [this](const QVariant &arguments) -> QVariant {
        const QString key = keyArgument(arguments);
        const QVariant value = arguments.toMap().value(QStringLiteral("value"));
        if (value.typeId() != QMetaType::QString)
            throw ChannelError(QStringLiteral("bad-arguments"), QStringLiteral("value must be a text"));
        _keychain.insert(key, value.toString());
        return {};
    });
    on(channel, QStringLiteral("delete"), [this](const QVariant &arguments) -> QVariant {
        // Removing an absent key succeeds, but a missing or empty key argument still throws.
        _keychain.remove(keyArgument(arguments));
        return {};
    });
}

QList<FakeHost::Call> FakeHost::calls(const QString &channel) const
{
    QList<Call> matching;
    for (const Call &call : _calls) {
        if (call.channel == channel)
            matching.append(call);
    }
    return matching;
}

QStringList FakeHost::callNames() const
{
    QStringList names;
    // A call of "read" on a channel named "a/b/c" is listed as "c read".
    for (const Call &call : _calls)
        names.append(call.channel.section(u'/', -1) + u' ' + call.method);
    return names;
}

QCoro::Task<QVariant> FakeHost::sendToConsole(QString channel, QString method, QVariant arguments)
{
    MethodChannel *target = this->channel(channel);
    if (!target)
        throw ChannelNotImplemented(channel, method);
    co_return co_await target->invokeConsole(std::move(method), std::move(arguments));
}

QCoro::Task<QVariant> FakeHost::handle(QString channel, QString method, QVariant arguments)
{
    // Recorded before any waiting, so a test can see a held call in calls() while its gate is
    // still closed.
    _calls.append({channel, method, arguments});
    const MethodKey key{channel, method};

    auto gates = _gates.find(key);
    if (gates != _gates.end() && !gates->second.empty()) {
        // Taken off the queue before the wait, so a second call arriving meanwhile gets the next
        // gate and not this one.
        AsyncCompletion<void> gate = gates->second.front();
        gates->second.pop_front();
        co_await gate.wait();
    }

    // Looked up only after the gate, so a fault or script set while the call was held still
    // applies to it.
    auto faults = _faults.find(key);
    if (faults != _faults.end() && !faults->second.empty()) {
        std::exception_ptr fault = faults->second.front();
        faults->second.pop_front();
        std::rethrow_exception(fault);
    }

    auto script = _scripts.find(key);
    if (script == _scripts.end())
        throw ChannelNotImplemented(channel, method);
    // A copy: the script may replace itself.
    const Script run = script->second;
    co_return run(arguments);
}

} // namespace quorvine::testing
