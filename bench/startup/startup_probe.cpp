// Start-up probe of the console for bench_startup.sh: starts it as the runner
// does, prints the time of its first paint and quits, unless "--stay" is given.

#include "first_paint.h"

#include "app/compiled_configuration.h"
#include "app/console_entry.h"
#include "app/files/qt_translations.h"
#include "qt_keychain_backend.h"
#include "runner_host.h"

#include <QApplication>

#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    QApplication application(argc, argv);
    quorvine::bench::FirstPaint probe(stay);
    application.installEventFilter(&probe);

    application.setApplicationName(QStringLiteral("Quorvine"));
    application.setOrganizationName(QStringLiteral("Tallowen"));
    application.setOrganizationDomain(QStringLiteral("tallowen.cn"));
    quorvine::app::installQtTranslations(application);
    const quorvine::app::ClientConfiguration configuration = quorvine::app::compiledConfiguration();
    quorvine::runner::RunnerHost host(std::make_unique<quorvine::runner::QtKeychainBackend>(), configuration.version);
    std::unique_ptr<QObject> console(quorvine::app::startConsole(host, configuration));
    const int status = application.exec();
    console.reset();
    return status;
}
