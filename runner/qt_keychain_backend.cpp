#include "qt_keychain_backend.h"

#include "foundation/async/async_completion.h"
#include "foundation/platform/channel_error.h"

#include <qt6keychain/keychain.h>

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
#include <QDBusConnection>
#endif

#include <memory>

namespace quorvine::runner {

namespace {

using foundation::AsyncCompletion;
using foundation::ChannelError;

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template<typename JobType>
std::unique_ptr<JobType, DeleteLater> makeJob(const QString &key)
{
    std::unique_ptr<JobType, DeleteLater> job(new JobType(QString::fromLatin1(QtKeychainBackend::serviceName)));
    // The job is resumed inside its own finished() emission: it must outlive
    // that emission, so it is released with deleteLater, never auto-deleted.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Completes when the job has finished, whether finished() comes from start()
// itself or from a later turn of the event loop.
QCoro::Task<> runJob(QKeychain::Job *job)
{
    AsyncCompletion<void> finished;
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [finished](QKeychain::Job *) mutable { finished.complete(); });
    job->start();
    co_await finished.wait();
}

QString errorCode(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return QStringLiteral("ok");
    case QKeychain::EntryNotFound:
        return QStringLiteral("not-found");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("could-not-delete");
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("access-denied-by-user");
    case QKeychain::AccessDenied:
        return QStringLiteral("access-denied");
    case QKeychain::NoBackendAvailable:
        return QStringLiteral("no-backend");
    case QKeychain::NotImplemented:
        return QStringLiteral("not-implemented");
    case QKeychain::OtherError:
        break;
    }
    return QStringLiteral("keychain-error");
}

[[noreturn]] void throwJobError(const QKeychain::Job &job)
{
    throw ChannelError(errorCode(job.error()), job.errorString());
}

} // namespace

QtKeychainBackend::QtKeychainBackend(Availability available)
    : _available(available ? std::move(available) : Availability(&QtKeychainBackend::platformKeychainReachable))
{
}

bool QtKeychainBackend::platformKeychainReachable()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return QDBusConnection::sessionBus().isConnected();
#else
    return true;
#endif
}

bool QtKeychainBackend::reachable()
{
    // Asked once: the bus does not come and go within a run.
    if (!_reachable)
        _reachable = _available();
    return *_reachable;
}

QCoro::Task<std::optional<QString>> QtKeychainBackend::read(QString key)
{
    // Without a keychain nothing can have been stored in one.
    if (!reachable())
        co_return std::nullopt;
    auto job = makeJob<QKeychain::ReadPasswordJob>(key);
    co_await runJob(job.get());
    switch (job->error()) {
    case QKeychain::NoError:
        co_return job->textData();
    case QKeychain::EntryNotFound:
    // Without a keychain nothing can have been stored in one.
    case QKeychain::NoBackendAvailable:
        co_return std::nullopt;
    default:
        throwJobError(*job);
    }
}

QCoro::Task<> QtKeychainBackend::write(QString key, QString value)
{
    if (!reachable())
        throw ChannelError(errorCode(QKeychain::NoBackendAvailable), QStringLiteral("没有可用的系统钥匙串"));
    auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        throwJobError(*job);
}

QCoro::Task<> QtKeychainBackend::remove(QString key)
{
    if (!reachable())
        co_return;
    auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    co_await runJob(job.get());
    const QKeychain::Error error = job->error();
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound && error != QKeychain::NoBackendAvailable)
        throwJobError(*job);
}

} // namespace quorvine::runner
