// Start-up probe for bench_startup.sh: starts the console as the runner does
// ("console") or an empty Qt Widgets window ("empty"), prints the wall-clock
// time of the first paint in nanoseconds since the epoch and quits, unless
// "--stay" is given, for a measurement of the resident memory.

#include "app/compiled_configuration.h"
#include "app/console_entry.h"
#include "app/files/qt_translations.h"
#include "qt_keychain_backend.h"
#include "runner_host.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

class FirstPaint final : public QObject
{
public:
    explicit FirstPaint(bool stay)
        : _stay(stay)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        _seen = true;
        // Printed once the paint has been handled.
        QTimer::singleShot(0, this, [this] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            if (!_stay)
                QCoreApplication::quit();
        });
        return false;
    }

private:
    bool _stay;
    bool _seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool empty = argc > 1 && std::strcmp(argv[1], "empty") == 0;
    const bool stay = argc > 2 && std::strcmp(argv[2], "--stay") == 0;
    QApplication application(argc, argv);
    FirstPaint probe(stay);
    application.installEventFilter(&probe);

    if (empty) {
        QWidget window;
        window.resize(1280, 800);
        window.show();
        return application.exec();
    }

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
