// The keychain library: QtKeychain behind one C entry, loaded by the runner's
// keychain backend the first time something stored has to be reached.

#include "keychain_library.h"

#include <QObject>
#include <QTimer>

#include <qt6keychain/keychain.h>

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
#include <QDBusConnection>
#endif

#include <type_traits>

namespace quorvine::runner {

namespace {

using Completion = KeychainLibrary::Completion;

//! True when a D-Bus session bus answers, or the platform needs none. Asked
//! once: the bus does not come and go within a run.
bool reachable()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    static const bool connected = QDBusConnection::sessionBus().isConnected();
    return connected;
#else
    return true;
#endif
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

KeychainOutcome failed(const QKeychain::Job &job)
{
    return {KeychainOutcome::Status::Failed, QString(), errorCode(job.error()), job.errorString()};
}

//! Calls `done` on a later turn of the event loop, as a job would.
void completeLater(KeychainOutcome outcome, Completion done, void *context)
{
    QTimer::singleShot(0, [outcome = std::move(outcome), done, context] { done(context, outcome); });
}

template<typename JobType>
JobType *makeJob(const QString &key)
{
    auto *job = new JobType(QString::fromLatin1(KeychainLibrary::serviceName));
    // Released once its outcome has been handed on, never auto-deleted.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// QtKeychain may emit finished() from start() itself or from a later turn of
// the event loop; the queued connection hands the outcome on later either way.
template<typename JobType, typename Finish>
void run(JobType *job, Finish finish, Completion done, void *context)
{
    QObject::connect(
        job, &QKeychain::Job::finished, job,
        [job, finish, done, context] {
            const KeychainOutcome outcome = finish(*job);
            job->deleteLater();
            done(context, outcome);
        },
        Qt::QueuedConnection);
    job->start();
}

void readEntry(const QString &key, Completion done, void *context)
{
    // Without a keychain nothing can have been stored in one.
    if (!reachable()) {
        completeLater({}, done, context);
        return;
    }
    run(
        makeJob<QKeychain::ReadPasswordJob>(key),
        [](const QKeychain::ReadPasswordJob &job) -> KeychainOutcome {
            switch (job.error()) {
            case QKeychain::NoError:
                return {KeychainOutcome::Status::Found, job.textData(), QString(), QString()};
            case QKeychain::EntryNotFound:
            // Without a keychain nothing can have been stored in one.
            case QKeychain::NoBackendAvailable:
                return {};
            default:
                return failed(job);
            }
        },
        done, context);
}

void writeEntry(const QString &key, const QString &value, Completion done, void *context)
{
    if (!reachable()) {
        completeLater({KeychainOutcome::Status::Failed, QString(), errorCode(QKeychain::NoBackendAvailable),
                       QStringLiteral("没有可用的系统钥匙串")},
                      done, context);
        return;
    }
    auto *job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    run(
        job,
        [](const QKeychain::WritePasswordJob &job) -> KeychainOutcome {
            if (job.error() != QKeychain::NoError)
                return failed(job);
            return {};
        },
        done, context);
}

void removeEntry(const QString &key, Completion done, void *context)
{
    if (!reachable()) {
        completeLater({}, done, context);
        return;
    }
    run(
        makeJob<QKeychain::DeletePasswordJob>(key),
        [](const QKeychain::DeletePasswordJob &job) -> KeychainOutcome {
            const QKeychain::Error error = job.error();
            if (error != QKeychain::NoError && error != QKeychain::EntryNotFound
                && error != QKeychain::NoBackendAvailable)
                return failed(job);
            return {};
        },
        done, context);
}

constexpr KeychainLibrary library{&readEntry, &writeEntry, &removeEntry};

} // namespace

} // namespace quorvine::runner

extern "C" __attribute__((visibility("default"))) const quorvine::runner::KeychainLibrary *quorvine_keychain_library()
{
    return &quorvine::runner::library;
}

static_assert(std::is_same_v<decltype(&quorvine_keychain_library), quorvine::runner::KeychainLibrary::Entry>);
