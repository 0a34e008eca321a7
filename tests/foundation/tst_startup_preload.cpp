#include "foundation/ui/startup_preload.h"

#include <QCoreApplication>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

using quorvine::foundation::StartupPreload;

namespace {

QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings.append(message);
}

} // namespace

// A preload runs before the application object exists. Its threads must not
// become Qt's main thread in place of the thread that makes the application,
// even when one of them is still reading when the application is made.
class StartupPreloadTest : public QObject
{
    Q_OBJECT

private slots:
    void theApplicationIsMadeOnTheMainThread()
    {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char **argv)
{
    // Nothing of Qt runs before the preload. Its picture is a pipe: its
    // thread opens the file and waits in the read until this thread, having
    // made the application, closes the pipe's other end.
    char folder[] = "/tmp/startup-preload-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    const std::string pipe = std::string(folder) + "/picture.png";
    if (mkfifo(pipe.c_str(), 0600) != 0)
        return 2;
    qInstallMessageHandler(keepWarnings);
    int status = 1;
    {
        StartupPreload preload({QString::fromStdString(pipe)});
        // Returns once the preload's thread has opened the pipe.
        const int writer = ::open(pipe.c_str(), O_WRONLY);
        QCoreApplication application(argc, argv);
        if (writer >= 0)
            ::close(writer);
        preload.waitForFonts();
        qInstallMessageHandler(nullptr);
        StartupPreloadTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    unlink(pipe.c_str());
    rmdir(folder);
    return status;
}

#include "tst_startup_preload.moc"
