#include "console_main.h"

#include "app/compiled_configuration.h"
#include "app/console_entry.h"
#include "app/files/qt_translations.h"
#include "app/login/login_logo.h"
#include "foundation/ui/startup_preload.h"
#include "recorded_keychain_backend.h"
#include "runner_host.h"

#include <QApplication>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#endif

#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <system_error>

namespace {

//! Connects the session bus on a thread of its own, while the start goes on:
//! the system appearance and the accessibility bridge both ask for it before
//! the first frame, and connecting waits for the bus (or, where no address is
//! set, for one to be started). Without a thread the first to ask connects.
std::future<void> connectSessionBus()
{
#ifdef Q_OS_LINUX
    try {
        return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error &) {
    }
#endif
    return {};
}

int runConsole(int argc, char **argv, QuorvineStartHook hook)
{
    // fontconfig's set-up and the login logo run beside the making of the
    // application object and the display connection.
    std::optional<quorvine::foundation::StartupPreload> preload(std::in_place,
                                                               QStringList{quorvine::app::LoginLogo::imagePath});
    QApplication application(argc, argv);
    std::future<void> bus = connectSessionBus();
    if (hook)
        hook(application);
    application.setApplicationName(QStringLiteral("Quorvine"));
    application.setOrganizationName(QStringLiteral("Tallowen"));
    application.setOrganizationDomain(QStringLiteral("tallowen.cn"));
    quorvine::app::installQtTranslations(application);

    const quorvine::app::ClientConfiguration configuration = quorvine::app::compiledConfiguration();
    application.setApplicationVersion(configuration.version);

    preload->waitForFonts();
    quorvine::runner::RunnerHost host(std::make_unique<quorvine::runner::RecordedKeychainBackend>(), configuration.version);
    const std::unique_ptr<QObject> console(quorvine::app::startConsole(host, configuration));
    // The first screen is made: a restored session went straight to the
    // workspace and never took the logo.
    preload.reset();
    if (bus.valid())
        bus.wait();
    return application.exec();
}

} // namespace

int quorvine_console_main(int argc, char **argv, QuorvineStartHook hook)
{
    // Nothing may leave a C entry by unwinding; a build with an unusable
    // client configuration has nothing to fall back on.
    try {
        return runConsole(argc, argv, hook);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "quorvine: cannot start: %s\n", failure.what());
        return 1;
    }
}
