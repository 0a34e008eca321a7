#pragma once

#include "foundation/observable_value.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace quorvine::foundation {
class MethodChannel;
class Preferences;
} // namespace quorvine::foundation

namespace quorvine::app {

//! What the runner said about its updater when asked first.
struct ClientUpdateInfo
{
    bool supported = false;
    bool configured = false;
    bool restarted = false;

    friend bool operator==(const ClientUpdateInfo &, const ClientUpdateInfo &) = default;
};

//! The console's side of the client-update channel, and the version the
//! operator chose to skip. Failures of the channel, and replies of the wrong
//! shape (FormatFailure), reach the caller.
class NativeClientUpdateService final : public QObject
{
    Q_OBJECT

public:
    //! The runners that install updates are those of macOS and Windows.
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    static constexpr bool defaultSupported = true;
#else
    static constexpr bool defaultSupported = false;
#endif

    //! `channel` and `preferences` must outlive this.
    NativeClientUpdateService(foundation::MethodChannel &channel, foundation::Preferences &preferences,
                              const QString &environment, bool supported = defaultSupported,
                              QObject *parent = nullptr);
    ~NativeClientUpdateService() override;

    const QString &skippedVersionKey() const { return _skippedKey; }
    //! The runner's download progress, 0 to 100, or none.
    foundation::ObservableValue<std::optional<int>> &progress() { return _progress; }

    //! Where updates are not supported this answers all false without a call.
    QCoro::Task<ClientUpdateInfo> initialize();
    //! The newer version, or none.
    QCoro::Task<std::optional<QString>> checkForUpdates();
    //! True when the runner took over the download, installation and restart.
    QCoro::Task<bool> installUpdate(QString version);
    //! The running client's version, trimmed; a StateFailure when empty.
    QCoro::Task<QString> readCurrentVersion();
    QCoro::Task<std::optional<QString>> readSkippedVersion();
    QCoro::Task<> skipVersion(QString version);

    //! A call from the runner: "downloadProgress" sets the progress.
    void handleRunnerCall(const QString &method, const QVariant &arguments);

private:
    foundation::MethodChannel &_channel;
    foundation::Preferences &_preferences;
    QString _skippedKey;
    bool _supported;
    bool _handlerInstalled = false;
    foundation::ObservableValue<std::optional<int>> _progress;
};

} // namespace quorvine::app
