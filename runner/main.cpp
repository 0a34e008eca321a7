#include "app/compiled_configuration.h"
#include "app/console_entry.h"
#include "foundation/platform/host_bridge.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Quorvine"));
    application.setOrganizationName(QStringLiteral("Tallowen"));
    application.setOrganizationDomain(QStringLiteral("tallowen.cn"));

    quorvine::foundation::HostBridge host;
    std::unique_ptr<QObject> console(quorvine::app::startConsole(host, quorvine::app::compiledConfiguration()));
    const int status = application.exec();
    console.reset();
    return status;
}
