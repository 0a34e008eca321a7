/*
 * Translates between typed coroutines and the untyped values of a method channel, and keeps one
 * skipped version in the preferences. Requests go out through invoke(), and each reply is checked
 * for its type before it is used. In the other direction, initialize() installs a handler that
 * feeds the runner's calls to handleRunnerCall(), which updates the observable progress. That
 * handler is set at most once and taken back by the destructor, so progress arrives only after
 * initialize() has run on a supported platform.
 */
#include "app/updates/native_client_update_service.h"

#include "app/local_preference_key.h"
#include "foundation/failure.h"
#include "foundation/platform/method_channel.h"
#include "foundation/platform/preferences.h"

#include <QPointer>

namespace quorvine::app {

namespace {

QCoro::Task<QVariant> emptyReply()
{
    co_return QVariant();
}

// Tests the type first because QVariant::toBool() converts: the text "yes" or the number 1 would
// otherwise count as true.
bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// Doubles and numeric text are refused, although QVariant could convert both.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

NativeClientUpdateService::NativeClientUpdateService(foundation::MethodChannel &channel,
                                                     foundation::Preferences &preferences,
                                                     const QString &environment, bool supported, QObject *parent)
    : QObject(parent)
    , _channel(channel)
    , _preferences(preferences)
    , _skippedKey(localPreferenceKey(QStringLiteral("client"), environment, QStringLiteral("skippedVersion")))
    , _supported(supported)
{
}

NativeClientUpdateService::~NativeClientUpdateService()
{
    // Clears the channel's handler only if this object set one, so an instance that never did
    // leaves another's in place.
    if (_handlerInstalled)
        _channel.setMethodCallHandler({});
}

QCoro::Task<ClientUpdateInfo> NativeClientUpdateService::initialize()
{
    if (!_supported)
        co_return ClientUpdateInfo{};
    // Installed before the first call goes out, so that progress sent while the reply is pending
    // is not lost. The flag keeps a second initialize() from installing it again.
    if (!_handlerInstalled) {
        _handlerInstalled = true;
        const QPointer<NativeClientUpdateService> self(this);
        _channel.setMethodCallHandler([self](QString method, QVariant arguments) {
            // The channel outlives this object and may still hold a copy of the handler, hence the
            // guarded pointer.
            if (self)
                self->handleRunnerCall(method, arguments);
            return emptyReply();
        });
    }
    const QVariant reply = co_await _channel.invoke(QStringLiteral("initialize"));
    if (reply.typeId() != QMetaType::QVariantMap)
        throw foundation::FormatFailure(QStringLiteral("更新通道的回复不是映射"), QStringLiteral("initialize"));
    const QVariantMap map = reply.toMap();
    if (map.contains(QStringLiteral("version")) && !isText(map.value(QStringLiteral("version"))))
        throw foundation::FormatFailure(QStringLiteral("更新通道的版本不是文本"), QStringLiteral("version"));
    ClientUpdateInfo info;
    info.supported = true;
    info.configured = isTrue(map.value(QStringLiteral("configured")));
    info.restarted = isTrue(map.value(QStringLiteral("restarted")));
    co_return info;
}

QCoro::Task<std::optional<QString>> NativeClientUpdateService::checkForUpdates()
{
    const QVariant reply = co_await _channel.invoke(QStringLiteral("checkForUpdates"));
    // An empty reply means no newer version and is not an error; any other value that is not text
    // is.
    if (!reply.isValid() || reply.isNull())
        co_return std::nullopt;
    if (!isText(reply))
        throw foundation::FormatFailure(QStringLiteral("更新通道的版本不是文本"), QStringLiteral("checkForUpdates"));
    co_return reply.toString();
}

QCoro::Task<bool> NativeClientUpdateService::installUpdate(QString version)
{
    const QVariant reply = co_await _channel.invoke(QStringLiteral("installUpdate"), QVariant(version));
    co_return isTrue(reply);
}

QCoro::Task<QString> NativeClientUpdateService::readCurrentVersion()
{
    const QVariant reply = co_await _channel.invoke(QStringLiteral("getVersion"));
    QString version;
    if (reply.isValid() && !reply.isNull()) {
        if (!isText(reply))
            throw foundation::FormatFailure(QStringLiteral("更新通道的版本不是文本"), QStringLiteral("getVersion"));
        version = reply.toString().trimmed();
    }
    // Reached by a missing reply as well as by text of blanks only, so callers never receive an
    // empty version.
    if (version.isEmpty())
        throw foundation::StateFailure(QStringLiteral("Client version unavailable"));
    co_return version;
}

QCoro::Task<std::optional<QString>> NativeClientUpdateService::readSkippedVersion()
{
    co_return co_await _preferences.readText(_skippedKey);
}

QCoro::Task<> NativeClientUpdateService::skipVersion(QString version)
{
    co_await _preferences.writeText(_skippedKey, std::move(version));
}

void NativeClientUpdateService::handleRunnerCall(const QString &method, const QVariant &arguments)
{
    if (method != QLatin1String("downloadProgress"))
        return;
    // A value that is no integer clears the progress instead of keeping the last percentage on
    // display.
    if (!isInteger(arguments)) {
        _progress.set(std::nullopt);
        return;
    }
    const qlonglong value = arguments.toLongLong();
    // Large unsigned values are caught in their own type, because toLongLong() could turn them
    // negative. Thus 0 and 100 are kept, while -1 and 101 both become none.
    if (arguments.typeId() == QMetaType::ULongLong && arguments.toULongLong() > 100)
        _progress.set(std::nullopt);
    else if (value < 0 || value > 100)
        _progress.set(std::nullopt);
    else
        _progress.set(int(value));
}

} // namespace quorvine::app
