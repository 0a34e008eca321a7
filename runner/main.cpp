#include "app/compiled_configuration.h"
#include "app/console_entry.h"
#include "qt_keychain_backend.h"
#include "runner_host.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Quorvine"));
    application.setOrganizationName(QStringLiteral("Tallowen"));
    application.setOrganizationDomain(QStringLiteral("tallowen.cn"));

    const quorvine::app::ClientConfiguration configuration = quorvine::app::compiledConfiguration();
    application.setApplicationVersion(configuration.version);

    quorvine::runner::RunnerHost host(std::make_unique<quorvine::runner::QtKeychainBackend>(), configuration.version);
    std::unique_ptr<QObject> console(quorvine::app::startConsole(host, configuration));
    const int status = application.exec();
    console.reset();
    return status;
}
