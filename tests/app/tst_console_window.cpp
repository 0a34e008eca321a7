/*
 * Starts the whole console on a fake host, scheduler and clock with in-memory preferences, and
 * checks it from outside through its main window. One case follows a window placement from the
 * stored preferences to the screen and back into the preferences after a close. The other sends
 * navigation commands through the host while a page is open, then again once the console is
 * destroyed. Both set the stored placement before starting, because starting is what writes it
 * into the preferences.
 */
#include "app/console_entry.h"
#include "app/quorvine_app.h"
#include "app/window/window_placement.h"

#include "foundation/platform/channel_not_implemented.h"
#include "foundation/platform/host_bridge.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "support/fake_host.h"
#include "support/fake_scheduler.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace quorvine;
using namespace quorvine::testing;

namespace {

// The "prod" part matches the environment passed in start(); with another one, the seeded
// placement and the one read back would sit under a key the console does not use.
const QString placementKey = QStringLiteral("quorvine.v2.window.prod.placement");
const QString navigationChannel = QString::fromLatin1(foundation::HostBridge::pageNavigationName);

// Members are destroyed in reverse order, so root goes first, while the host, scheduler and clock
// it was given still exist. Keep it last.
struct Console
{
    void start()
    {
        // The raw pointer is taken before ownership moves into the options; it lets the test read
        // the same store the console writes to. The placement is set before startConsole so that
        // it is there when the window opens.
        auto memory = std::make_unique<MemoryPreferences>();
        preferences = memory.get();
        preferences->set(placementKey, stored.encode());
        app::ConsoleOptions options;
        options.preferences = std::move(memory);
        options.app.scheduler = &scheduler;
        options.app.clock = &clock;
        const app::ClientConfiguration configuration{QStringLiteral("Quorvine"), QStringLiteral("prod"),
                                                     QStringLiteral("2.9.19+1"), QStringLiteral("https://127.0.0.1:9")};
        root.reset(app::startConsole(host, configuration, std::move(options)));
    }

    // Works only after start(), since preferences is null until then.
    std::optional<app::WindowPlacement> saved() const
    {
        return app::WindowPlacement::decode(preferences->value(placementKey).toString());
    }

    FakeHost host;
    FakeScheduler scheduler;
    FakeClock clock;
    app::WindowPlacement stored;
    MemoryPreferences *preferences = nullptr;
    std::unique_ptr<app::QuorvineApp> root;
};

// Offsets count from the available area, so the bounds stay clear of panels. With an area starting
// at (0, 27), inPrimary(20, 10, 640, 500) gives (20, 37, 640, 500).
QRectF inPrimary(double x, double y, double width, double height)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return QRectF(area.x() + x, area.y() + y, width, height);
}

} // namespace

class ConsoleWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void opensWhereItWasAndSavesWhenClosed()
    {
        Console console;
        console.stored = app::WindowPlacement{inPrimary(20, 10, 640, 500), false};
        console.start();
        QMainWindow *window = console.root->window();
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(QRectF(window->geometry()), console.stored.bounds);

        const QRectF moved = inPrimary(40, 30, 620, 490);
        window->setGeometry(moved.toRect());
        // The close button only asks; the window goes once its place is stored.
        window->close();
        QVERIFY(window->isVisible());
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(console.saved(), std::optional(app::WindowPlacement{moved, false}));
    }

    void runnerCommandsReachThePagesUntilTheConsoleEnds()
    {
        Console console;
        console.stored = app::WindowPlacement{inPrimary(20, 10, 640, 500), false};
        console.start();
        QMainWindow *window = console.root->window();
        QTRY_VERIFY(window->isVisible());
        // Qt reports no focus widget without an active window, so the focus check below depends on
        // this.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));

        auto *field = new QLineEdit;
        // The route may be deleted once it is left, hence the QPointer: gone and inactive both
        // count as closed.
        const QPointer<foundation::NavigatorRoute> page = console.root->navigator()->open(field);
        QTRY_VERIFY(field->isVisible());
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        QCOMPARE(runTask(console.host.sendToConsole(navigationChannel, QStringLiteral("back"))), QVariant());
        QTRY_VERIFY(!page || !page->isActive());

        console.root.reset();
        // The handler stays with the runner and answers without a console.
        QCOMPARE(runTask(console.host.sendToConsole(navigationChannel, QStringLiteral("forward"))), QVariant());
        // An unknown command still fails as not implemented, so the null answer to "forward" is
        // not just a reply given to everything.
        runTaskExpectingFailure<foundation::ChannelNotImplemented>(
            console.host.sendToConsole(navigationChannel, QStringLiteral("reload")));
    }
};

QTEST_MAIN(ConsoleWindowTest)
#include "tst_console_window.moc"
