#include "app/compiled_configuration.h"
#include "app/console_entry.h"
#include "app/files/qt_translations.h"
#include "qt_keychain_backend.h"
#include "runner_host.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Quorvine"));
    application.setOrganizationName(QStringLiteral("Tallowen"));
    application.setOrganizationDomain(QStringLiteral("tallowen.cn"));
    quorvine::app::installQtTranslations(application);

    const quorvine::app::ClientConfiguration configuration = quorvine::app::compiledConfiguration();
    application.setApplicationVersion(configuration.version);

    quorvine::runner::RunnerHost host(std::make_unique<quorvine::runner::QtKeychainBackend>(), configuration.version);
    std::unique_ptr<QObject> console;
    try {
        console.reset(quorvine::app::startConsole(host, configuration));
    } catch (const std::exception &failure) {
        // A build with an unusable client configuration has nothing to fall back on.
        std::fprintf(stderr, "quorvine: cannot start: %s\n", failure.what());
        return 1;
    }
    const int status = application.exec();
    console.reset();
    return status;
}
