/*
 * Checks how a window's rectangle and maximised state are encoded, fitted to the connected
 * displays, restored at start and saved after changes. Most controller tests use a Desktop, whose
 * fake window, screens, store and scheduler are driven by hand: a test changes the fake window's
 * state, fires the matching event and advances the fake time until the delayed save is due. The
 * fake window sends no events by itself, so state has to be set before the event is fired. The
 * last test runs the same path with a real Qt window.
 */
#include "app/window/desktop_window_controller.h"
#include "app/window/qt_window_manager.h"
#include "app/window/screen_provider.h"
#include "app/window/window_placement.h"

#include "foundation/failure.h"
#include "support/fake_scheduler.h"
#include "support/gated_preferences.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace quorvine;
using namespace quorvine::testing;
using namespace std::chrono_literals;
using app::WindowEvent;
using app::WindowPlacement;

// These types are used as data columns, which QTest keeps in QVariants.
Q_DECLARE_METATYPE(std::optional<quorvine::app::WindowPlacement>)
Q_DECLARE_METATYPE(quorvine::app::WindowPlacement)
Q_DECLARE_METATYPE(quorvine::app::WindowEvent)

namespace {

const QString key = QStringLiteral("quorvine.v2.window.prod.placement");
// Starts at y 25 and ends at y 1080. The offset makes a mix-up of the visible area with the full
// screen show in the expected positions: centring a height of 600 gives 25 + (1055 - 600) / 2 =
// 252.5, not 240.
const QRectF primaryArea(0, 25, 1920, 1055);

// Keeps the window state in plain fields that tests set directly, and logs the calls whose order
// or presence matters. No setter emits an event; that is left to fire().
class FakeWindowManager final : public app::WindowManager
{
public:
    bool positionsReported() const override { return reportsPositions; }
    bool isMaximized() const override { return maximized; }
    bool isMinimized() const override { return minimized; }
    bool isFullScreen() const override { return fullScreen; }
    QRectF bounds() const override { return rect; }
    // Stores the size apart from rect, so a test sees in rect only what setBounds or setSize
    // applied.
    void prepare(const QSizeF &size, const QSizeF &minimum, const QString &title) override
    {
        calls.append(QStringLiteral("prepare"));
        preparedSize = size;
        minimumSize = minimum;
        windowTitle = title;
    }
    void setBounds(const QRectF &bounds) override
    {
        calls.append(QStringLiteral("setBounds"));
        rect = bounds;
    }
    // Changes the size and leaves the position alone, as on a platform where a window cannot place
    // itself.
    void setSize(const QSizeF &size) override
    {
        calls.append(QStringLiteral("setSize"));
        rect.setSize(size);
    }
    // Leaves rect as it was. A test that needs the enlarged rectangle of a maximised window sets
    // it itself.
    void maximize() override
    {
        calls.append(QStringLiteral("maximize"));
        maximized = true;
    }
    // Not entered in calls, so the exact call list of the first start does not mention it; the
    // flag is checked separately.
    void setPreventClose(bool prevent) override { preventClose = prevent; }
    void show() override { calls.append(QStringLiteral("show")); }
    void focus() override { calls.append(QStringLiteral("focus")); }
    void destroy() override { calls.append(QStringLiteral("destroy")); }

    void fire(WindowEvent event) { emit windowEvent(event); }

    bool reportsPositions = true;
    bool maximized = false;
    bool minimized = false;
    bool fullScreen = false;
    bool preventClose = false;
    QRectF rect;
    QSizeF preparedSize;
    QSizeF minimumSize;
    QString windowTitle;
    QStringList calls;
};

class FakeScreens final : public app::ScreenProvider
{
public:
    QRectF primaryVisible() const override { return primary; }
    // With failAll set this throws while primaryVisible() keeps working, which is the case the
    // fallback to the primary display is for.
    QList<QRectF> allVisible() const override
    {
        if (failAll)
            throw foundation::StateFailure(QStringLiteral("no displays"));
        return all;
    }

    QRectF primary = primaryArea;
    QList<QRectF> all{primaryArea};
    bool failAll = false;
};

// The controller gets pointers to these members, so the Desktop must outlive it. The tests declare
// the Desktop first, which makes it the last to be destroyed.
struct Desktop
{
    std::unique_ptr<app::DesktopWindowController> start()
    {
        auto controller = runTask(
            app::initializeDesktopWindow(&window, &screens, &preferences, QStringLiteral("prod"), &scheduler));
        return controller;
    }

    // Empty both when nothing is stored and when the stored text does not decode.
    std::optional<WindowPlacement> stored() const
    {
        if (!preferences.contains(key))
            return std::nullopt;
        return WindowPlacement::decode(preferences.value(key).toString());
    }

    // Counts log entries for this key, so repeated writes of an equal placement are seen too.
    int writes() const { return int(preferences.log().count(QStringLiteral("write ") + key)); }

    FakeWindowManager window;
    FakeScreens screens;
    MemoryPreferences preferences;
    FakeScheduler scheduler;
};

WindowPlacement placement(double x, double y, double width, double height, bool maximized = false)
{
    return WindowPlacement{QRectF(x, y, width, height), maximized};
}

} // namespace

class WindowPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<WindowPlacement>>("expected");
        // The type of each value streamed into a row must match its column exactly, so a plain
        // WindowPlacement has to be wrapped first.
        const auto some = [](WindowPlacement value) { return std::optional<WindowPlacement>(value); };
        const std::optional<WindowPlacement> none;
        QTest::newRow("stored form")
            << QStringLiteral("{\"version\":1,\"x\":40.0,\"y\":28.0,\"width\":1360.0,\"height\":900.0,\"maximized\":false}")
            << some(placement(40, 28, 1360, 900));
        QTest::newRow("integers and fractions")
            << QStringLiteral("{\"version\":1,\"x\":-40,\"y\":102.5,\"width\":800,\"height\":600.25,\"maximized\":true}")
            << some(placement(-40, 102.5, 800, 600.25, true));
        // The flag is optional: a wrong type or a missing entry counts as not maximised, and the
        // rectangle is still used. The version and the four numbers are not forgiven in this way.
        QTest::newRow("maximized not a truth value")
            << QStringLiteral("{\"version\":1,\"x\":0,\"y\":0,\"width\":800,\"height\":600,\"maximized\":\"true\"}")
            << some(placement(0, 0, 800, 600));
        QTest::newRow("maximized missing") << QStringLiteral("{\"version\":1,\"x\":0,\"y\":0,\"width\":800,\"height\":600}")
                                           << some(placement(0, 0, 800, 600));
        QTest::newRow("not JSON") << QStringLiteral("{\"version\":1,") << none;
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("an array") << QStringLiteral("[1,0,0,800,600]") << none;
        QTest::newRow("other version") << QStringLiteral("{\"version\":2,\"x\":0,\"y\":0,\"width\":800,\"height\":600}")
                                       << none;
        QTest::newRow("no version") << QStringLiteral("{\"x\":0,\"y\":0,\"width\":800,\"height\":600}") << none;
        QTest::newRow("x missing") << QStringLiteral("{\"version\":1,\"y\":0,\"width\":800,\"height\":600}") << none;
        // A number in quotes is not converted; one bad field rejects the whole placement.
        QTest::newRow("y a text") << QStringLiteral("{\"version\":1,\"x\":0,\"y\":\"0\",\"width\":800,\"height\":600}")
                                  << none;
        QTest::newRow("width null") << QStringLiteral("{\"version\":1,\"x\":0,\"y\":0,\"width\":null,\"height\":600}")
                                    << none;
        QTest::newRow("zero width") << QStringLiteral("{\"version\":1,\"x\":0,\"y\":0,\"width\":0,\"height\":600}")
                                    << none;
        QTest::newRow("negative height") << QStringLiteral("{\"version\":1,\"x\":0,\"y\":0,\"width\":800,\"height\":-1}")
                                         << none;
        // 1e400 is beyond the range of a double, so no usable coordinate can come from it.
        QTest::newRow("infinite coordinate")
            << QStringLiteral("{\"version\":1,\"x\":1e400,\"y\":0,\"width\":800,\"height\":600}") << none;
        // Both numbers are finite, but x + width is 3.4e308, above the largest double of about
        // 1.8e308. Checking the fields one by one would miss it.
        QTest::newRow("infinite right edge")
            << QStringLiteral("{\"version\":1,\"x\":1.7e308,\"y\":0,\"width\":1.7e308,\"height\":600}") << none;
    }

    void decode()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<WindowPlacement>, expected);
        QCOMPARE(WindowPlacement::decode(text), expected);
    }

    void decodeWithoutText() { QCOMPARE(WindowPlacement::decode(std::nullopt), std::optional<WindowPlacement>()); }

    void encodeKeepsFractions()
    {
        // Whole numbers are written with a trailing ".0". The text is compared exactly, so the
        // order of the fields is fixed as well.
        QCOMPARE(placement(40, 28, 1360, 900).encode(),
                 QStringLiteral("{\"version\":1,\"x\":40.0,\"y\":28.0,\"width\":1360.0,\"height\":900.0,\"maximized\":false}"));
        const WindowPlacement odd = placement(280, 102.5, 1360, 900, true);
        // 102.5 is what centring on the primary display yields, so halves do occur and must
        // survive the round trip.
        QCOMPARE(WindowPlacement::decode(odd.encode()), std::optional(odd));
    }

    void fitToDisplays_data()
    {
        QTest::addColumn<WindowPlacement>("stored");
        QTest::addColumn<QList<QRectF>>("displays");
        QTest::addColumn<WindowPlacement>("fitted");
        const QList<QRectF> one{primaryArea};
        const QList<QRectF> two{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 2560, 1440)};
        QTest::newRow("on screen stays") << placement(40, 60, 1200, 800) << one << placement(40, 60, 1200, 800);
        // Without any overlap the old position means nothing, so the window is centred: (1920 -
        // 800) / 2 = 560 and 25 + (1055 - 600) / 2 = 252.5.
        QTest::newRow("detached screen: centred, size kept")
            << placement(5000, 5000, 800, 600) << one << placement(560, 252.5, 800, 600);
        // The right edge is at -4000 + 3000 = -1000, so nothing overlaps. The size is cut to the
        // primary area, and the maximised flag is kept.
        QTest::newRow("detached screen: larger than the primary")
            << placement(-4000, 0, 3000, 2000, true) << one << placement(0, 25, 1920, 1055, true);
        // 120 x 800 lies on the first display and 880 x 800 on the second. The second wins, and
        // the window is pushed right to its left edge at 1920.
        QTest::newRow("over two displays: the larger overlap")
            << placement(1800, 100, 1000, 800) << two << placement(1920, 100, 1000, 800);
        // Each display holds 500 x 800, and the tie goes to the first in the list. The window then
        // has to end at 1920, hence x = 1920 - 1000 = 920.
        QTest::newRow("equal overlaps: the first") << placement(1420, 100, 1000, 800) << two
                                                   << placement(920, 100, 1000, 800);
        // Grows to the minimum of 600 x 480 while the top left corner stays.
        QTest::newRow("too small grows") << placement(100, 100, 500, 400) << one << placement(100, 100, 600, 480);
        // The bottom would be at 900 + 600 = 1500. It is pulled up to 1080, so y = 1080 - 600 =
        // 480 and the size is kept.
        QTest::newRow("past the bottom edge") << placement(100, 900, 800, 600) << one << placement(100, 480, 800, 600);
        // The display limits the size even below the 600 x 480 minimum; otherwise the window could
        // not fit.
        QTest::newRow("small display") << placement(0, 0, 800, 600) << QList<QRectF>{QRectF(0, 0, 500, 400)}
                                       << placement(0, 0, 500, 400);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // An empty rectangle and one with a NaN are not displays. None is left, so the window is
        // centred on the primary area, although its stored rectangle would partly lie on it.
        QTest::newRow("invalid displays skipped")
            << placement(10, 10, 800, 600) << QList<QRectF>{QRectF(0, 0, 0, 0), QRectF(nan, 0, 1920, 1080)}
            << placement(560, 252.5, 800, 600);
    }

    void fitToDisplays()
    {
        QFETCH(WindowPlacement, stored);
        QFETCH(QList<QRectF>, displays);
        QFETCH(WindowPlacement, fitted);
        QCOMPARE(stored.fitToDisplays(displays, primaryArea), fitted);
    }

    void firstStartIsCentredOnThePrimaryDisplay()
    {
        Desktop desktop;
        auto controller = desktop.start();
        QVERIFY(controller);
        // The default size of 1360 x 900, centred: (1920 - 1360) / 2 = 280 and 25 + (1055 - 900) /
        // 2 = 102.5.
        QCOMPARE(desktop.window.rect, QRectF(280, 102.5, 1360, 900));
        QCOMPARE(desktop.window.minimumSize, QSizeF(600, 480));
        QCOMPARE(desktop.window.windowTitle, QStringLiteral("Quorvine"));
        // The bounds are set before the window is shown, so it does not appear in one place and
        // then jump.
        QCOMPARE(desktop.window.calls,
                 (QStringList{QStringLiteral("prepare"), QStringLiteral("setBounds"), QStringLiteral("show"),
                              QStringLiteral("focus")}));
        // Closing has to be held back from the start, because the last save runs between the close
        // request and the destruction of the window.
        QVERIFY(desktop.window.preventClose);
        // Starting alone stores nothing; the default placement is saved only after an event or an
        // explicit save.
        QVERIFY(!desktop.stored());
    }

    void restoresTheStoredPlacement_data()
    {
        QTest::addColumn<WindowPlacement>("stored");
        QTest::addColumn<QList<QRectF>>("displays");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QSizeF>("minimum");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << placement(40, 28, 1000, 700) << QList<QRectF>{primaryArea}
                                << QRectF(40, 28, 1000, 700) << QSizeF(600, 480) << false;
        QTest::newRow("maximised: the normal rectangle, then maximise")
            << placement(40, 28, 1000, 700, true) << QList<QRectF>{primaryArea} << QRectF(40, 28, 1000, 700)
            << QSizeF(600, 480) << true;
        QTest::newRow("small window on a large display")
            << placement(40, 28, 500, 400) << QList<QRectF>{primaryArea} << QRectF(40, 28, 600, 480)
            << QSizeF(600, 480) << false;
        // The minimum shrinks along with the window. A minimum left at 600 x 480 would not allow
        // the 500 x 400 bounds.
        QTest::newRow("display smaller than the minimum")
            << placement(0, 0, 800, 600) << QList<QRectF>{QRectF(0, 0, 500, 400)} << QRectF(0, 0, 500, 400)
            << QSizeF(500, 400) << false;
    }

    void restoresTheStoredPlacement()
    {
        QFETCH(WindowPlacement, stored);
        QFETCH(QList<QRectF>, displays);
        QFETCH(QRectF, bounds);
        QFETCH(QSizeF, minimum);
        QFETCH(bool, maximized);
        Desktop desktop;
        desktop.screens.all = displays;
        // Has to be in the store before start(), which is when the placement is read.
        desktop.preferences.set(key, stored.encode());
        auto controller = desktop.start();
        QCOMPARE(desktop.window.rect, bounds);
        QCOMPARE(desktop.window.minimumSize, minimum);
        QCOMPARE(desktop.window.maximized, maximized);
        const qsizetype setAt = desktop.window.calls.indexOf(QStringLiteral("setBounds"));
        const qsizetype maximizeAt = desktop.window.calls.indexOf(QStringLiteral("maximize"));
        QVERIFY(setAt >= 0);
        // For a window that is not maximised this holds trivially. Otherwise the normal rectangle
        // has to be set first, so that leaving the maximised state has a rectangle to return to.
        QVERIFY(!maximized || maximizeAt > setAt);
    }

    void unreadableStoreAndDisplaysFallBack()
    {
        Desktop desktop;
        desktop.preferences.set(key, placement(3000, 0, 800, 600).encode());
        desktop.screens.all = {primaryArea, QRectF(1920, 0, 1920, 1080)};
        // The stored rectangle lies wholly on the second display, which spans x 1920 to 3840, so
        // the list would have kept it there. With the list failing, only the primary area is left
        // to fit to.
        desktop.screens.failAll = true;
        // The second display is not known: the window lands on the primary one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Window displays unavailable: ")));
        auto controller = desktop.start();
        QCOMPARE(desktop.window.rect, QRectF(560, 252.5, 800, 600));

        Desktop unreadable;
        unreadable.preferences.set(key, placement(40, 28, 1000, 700).encode());
        unreadable.preferences.failNextRead(key);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Window placement read failed: ")));
        auto second = unreadable.start();
        // A failed read ends in the same placement as a first start, although a valid one is
        // stored.
        QCOMPARE(unreadable.window.rect, QRectF(280, 102.5, 1360, 900));
    }

    // The save is due 250 ms after the last event, and each event starts the wait anew. The last
    // of the five comes at 400 ms and the loop ends at 500 ms, so 100 ms have passed; 149 more
    // make 249, still too early, and one more is due.
    void aBurstOfEventsSavesOnce()
    {
        Desktop desktop;
        auto controller = desktop.start();
        for (int step = 0; step < 5; ++step) {
            desktop.window.rect.translate(10, 5);
            desktop.window.fire(step % 2 ? WindowEvent::Move : WindowEvent::Resize);
            desktop.scheduler.advance(100ms);
        }
        QCOMPARE(desktop.writes(), 0);
        desktop.scheduler.advance(149ms);
        QCOMPARE(desktop.writes(), 0);
        desktop.scheduler.advance(1ms);
        QCOMPARE(desktop.writes(), 1);
        // Five steps of (10, 5) from the start position: 280 + 50 = 330 and 102.5 + 25 = 127.5.
        // The save uses the bounds after the last step.
        QCOMPARE(desktop.stored(), std::optional(placement(330, 127.5, 1360, 900)));
        desktop.scheduler.advance(10s);
        QCOMPARE(desktop.writes(), 1);
    }

    void statesThatAreNotStored_data()
    {
        QTest::addColumn<WindowEvent>("event");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("minimised") << WindowEvent::Resize << true << false;
        QTest::newRow("full screen") << WindowEvent::Resize << false << true;
        // In the last two rows the window state is normal, so it is the kind of event that must
        // not lead to a save.
        QTest::newRow("minimise event alone") << WindowEvent::Minimize << false << false;
        QTest::newRow("full-screen event alone") << WindowEvent::FullScreen << false << false;
    }

    void statesThatAreNotStored()
    {
        QFETCH(WindowEvent, event);
        QFETCH(bool, minimized);
        QFETCH(bool, fullScreen);
        Desktop desktop;
        auto controller = desktop.start();
        desktop.window.minimized = minimized;
        desktop.window.fullScreen = fullScreen;
        // Differs from the start placement, so a save that ran by mistake would have something new
        // to write.
        desktop.window.rect = QRectF(0, 0, 1920, 1080);
        desktop.window.fire(event);
        // Well past the 250 ms delay, so a scheduled save would have run by now.
        desktop.scheduler.advance(1s);
        QCOMPARE(desktop.writes(), 0);
    }

    void aMaximisedWindowKeepsItsNormalRectangle()
    {
        Desktop desktop;
        auto controller = desktop.start();
        desktop.window.rect = QRectF(100, 100, 900, 700);
        desktop.window.fire(WindowEvent::Move);
        // Lets the normal rectangle be saved before the window is maximised; it is the one
        // expected to survive below.
        desktop.scheduler.advance(250ms);
        desktop.window.maximized = true;
        desktop.window.rect = QRectF(0, 25, 1920, 1055);
        desktop.window.fire(WindowEvent::Maximize);
        desktop.scheduler.advance(250ms);
        // The flag is taken from the maximised window, but its bounds of 1920 x 1055 are not.
        // Storing them would lose the size to go back to.
        QCOMPARE(desktop.stored(), std::optional(placement(100, 100, 900, 700, true)));
        desktop.window.maximized = false;
        desktop.window.rect = QRectF(100, 100, 900, 700);
        desktop.window.fire(WindowEvent::Unmaximize);
        desktop.scheduler.advance(250ms);
        QCOMPARE(desktop.stored(), std::optional(placement(100, 100, 900, 700)));
        // One save for each of the three events, since the time advanced past the delay after
        // every one.
        QCOMPARE(desktop.writes(), 3);
    }

    void closingSavesOnceMoreThenCloses()
    {
        Desktop desktop;
        auto controller = desktop.start();
        desktop.window.rect = QRectF(50, 60, 1000, 700);
        desktop.window.fire(WindowEvent::Move);
        // Fired without advancing the time, so the save for the move is still waiting when the
        // close arrives.
        desktop.window.fire(WindowEvent::Close);
        // The close finishes asynchronously, so this keeps the event loop running until destroy
        // was called. The fake time stands still: the closing save does not wait for the delay.
        QTRY_COMPARE(desktop.window.calls.count(QStringLiteral("destroy")), 1);
        QCOMPARE(desktop.writes(), 1);
        QCOMPARE(desktop.stored(), std::optional(placement(50, 60, 1000, 700)));
        QVERIFY(controller->disposed());
        // The pending save of the move was folded into the close save.
        desktop.window.fire(WindowEvent::Resize);
        desktop.window.fire(WindowEvent::Close);
        desktop.scheduler.advance(1s);
        // Gives work queued in the real event loop a chance to run, which advancing the fake time
        // does not do.
        QTest::qWait(10);
        QCOMPARE(desktop.writes(), 1);
        QCOMPARE(desktop.window.calls.count(QStringLiteral("destroy")), 1);
    }

    void aFailedSaveIsLoggedAndTheNextOneRuns()
    {
        Desktop desktop;
        auto controller = desktop.start();
        desktop.preferences.failNextWrite(key);
        desktop.window.rect = QRectF(50, 60, 1000, 700);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Window placement save failed: ")));
        // The failure ends in a warning: the task still completes normally, and the caller gets no
        // exception.
        runTask(controller->save());
        QVERIFY(!desktop.stored());
        // The bounds are the same as in the failed attempt, so that attempt must not be remembered
        // as stored.
        runTask(controller->save());
        QCOMPARE(desktop.stored(), std::optional(placement(50, 60, 1000, 700)));
    }

    void withoutPositionsOnlyTheSizeIsApplied()
    {
        Desktop desktop;
        desktop.window.reportsPositions = false;
        desktop.preferences.set(key, placement(40, 28, 1000, 700, true).encode());
        auto controller = desktop.start();
        // The size still goes through setSize, and maximising works without a known position.
        QVERIFY(!desktop.window.calls.contains(QStringLiteral("setBounds")));
        QCOMPARE(desktop.window.rect.size(), QSizeF(1000, 700));
        QVERIFY(desktop.window.maximized);
        // The platform reports no position: the stored one stays.
        desktop.window.maximized = false;
        desktop.window.rect = QRectF(0, 0, 1100, 750);
        runTask(controller->save());
        // The size is the new one, the position is still 40, 28 from the store. The fake's 0, 0 is
        // no real position and would otherwise replace it.
        QCOMPARE(desktop.stored(), std::optional(placement(40, 28, 1100, 750)));
    }

    void savesQueuedBehindAHeldOneOutliveTheController()
    {
        Desktop desktop;
        GatedPreferences gated{desktop.preferences};
        auto controller = runTask(
            app::initializeDesktopWindow(&desktop.window, &desktop.screens, &gated, QStringLiteral("prod"),
                                         &desktop.scheduler));
        // Set after the start and before the saves, so the stored result tells the held save apart
        // from the default placement.
        desktop.window.rect = QRectF(50, 60, 1000, 700);
        // Taken after the start, whose read would otherwise be the operation that is held.
        auto gate = gated.holdNext();
        auto first = controller->save();
        auto second = controller->save();
        controller.reset();
        gate.complete();
        runTask(std::move(first));
        // The queued save starts after its controller is gone and does nothing.
        runTask(std::move(second));
        // The first save was already at the store, so it completes without its controller; the
        // second would have made this two.
        QCOMPARE(desktop.writes(), 1);
        QCOMPARE(desktop.stored(), std::optional(placement(50, 60, 1000, 700)));
    }

    void afterDisposalNothingIsSaved()
    {
        Desktop desktop;
        auto controller = desktop.start();
        // Leaves a delayed save pending, which disposal has to cancel.
        desktop.window.fire(WindowEvent::Move);
        controller->dispose();
        // A second call has to be harmless.
        controller->dispose();
        desktop.scheduler.advance(1s);
        desktop.window.fire(WindowEvent::Resize);
        desktop.window.fire(WindowEvent::Close);
        // An explicit save on a disposed controller still completes, so a caller waiting for it
        // does not hang.
        runTask(controller->save());
        desktop.scheduler.advance(1s);
        QTest::qWait(10);
        QCOMPARE(desktop.writes(), 0);
        // Once disposed, the controller does not react to a close request, not even by destroying
        // the window.
        QVERIFY(!desktop.window.calls.contains(QStringLiteral("destroy")));
    }

    void aQtWindowComesBackWhereItWas()
    {
        // The client rectangle goes in and comes out unchanged: the frame
        // never creeps into the stored position.
        MemoryPreferences preferences;
        FakeScheduler scheduler;
        app::QtScreenProvider screens;
        const QRectF area = screens.primaryVisible();
        // Relative to the real primary screen, as its size is not known here. The area has to be
        // at least 740 x 528 for the window to fit without being moved, and 700 x 500 is above the
        // minimum, so it does not grow.
        const WindowPlacement wanted = placement(area.x() + 40, area.y() + 28, 700, 500);
        preferences.set(key, wanted.encode());
        {
            // The controller is declared last and destroyed first, before the manager and the
            // window it works on.
            QMainWindow window;
            app::QtWindowManager manager(&window);
            auto controller = runTask(
                app::initializeDesktopWindow(&manager, &screens, &preferences, QStringLiteral("prod"), &scheduler));
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(manager.bounds(), wanted.bounds);
            QCOMPARE(window.minimumSize(), QSize(600, 480));

            // Closing is refused until the last save ran.
            window.close();
            // Checked right after close(), before the event loop runs: the request was turned down
            // and the save is still to come.
            QVERIFY(window.isVisible());
            QTRY_VERIFY(!window.isVisible());
            QVERIFY(controller->disposed());
        }
        // The store held this placement from the beginning, so equality means that showing, saving
        // and closing did not shift it by a frame or title bar.
        QCOMPARE(WindowPlacement::decode(preferences.value(key).toString()), std::optional(wanted));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "tst_window_placement.moc"
