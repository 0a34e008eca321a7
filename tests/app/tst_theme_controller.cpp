/*
 * Checks how the light or dark choice is loaded, switched, stored and dropped on disposal, and how
 * it combines with the colour scheme of the desktop. Most tests go through a Fixture, in which the
 * controller talks to LocalThemePreferences, which reads and writes an in-memory store through a
 * gate. Holding the gate freezes one store operation, so a test can look at the controller while a
 * load or a save is still under way. A gate has to be taken before the call whose store access it
 * should hold.
 */
#include "app/theme/local_theme_preferences.h"
#include "app/theme/system_appearance.h"
#include "app/theme/theme_controller.h"

#include "support/gated_preferences.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvine;
using namespace quorvine::testing;
using app::ThemeChoiceResult;

// Both types appear as data columns, which QTest keeps in QVariants.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(quorvine::app::ThemeChoiceResult)

namespace {

// Written out in full rather than taken from storageKey(), so a change of the key, which would
// orphan stored choices, fails a test.
const QString prodKey = QStringLiteral("quorvine.v2.theme.prod.light");

// Each member refers to the one before it, so the declaration order matters: the store is built
// first and the controller is destroyed first.
struct Fixture
{
    MemoryPreferences memory;
    GatedPreferences gated{memory};
    app::LocalThemePreferences preferences{gated, QStringLiteral("prod")};
    app::ThemeController controller{preferences};
};

} // namespace

class ThemeControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void keyFollowsTheEnvironment()
    {
        MemoryPreferences memory;
        QCOMPARE(app::LocalThemePreferences(memory, QStringLiteral("prod")).storageKey(), prodKey);
        QCOMPARE(app::LocalThemePreferences(memory, QStringLiteral("test")).storageKey(),
                 QStringLiteral("quorvine.v2.theme.test.light"));
    }

    void loadTakesTheStoredChoice_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::addColumn<int>("notifications");
        // A successful read notifies once even when it finds nothing and the mode stays unset.
        QTest::newRow("nothing stored") << QVariant() << false << std::optional<bool>() << 1;
        QTest::newRow("light") << QVariant(true) << false << std::optional<bool>(true) << 1;
        QTest::newRow("dark") << QVariant(false) << false << std::optional<bool>(false) << 1;
        // The text "dark" is not read as a choice: the mode stays unset and no notification goes
        // out.
        QTest::newRow("not a truth value") << QVariant(QStringLiteral("dark")) << false << std::optional<bool>()
                                           << 0;
        // A valid value is in the store, so an unset mode shows that the failed read was not taken
        // for a result.
        QTest::newRow("unreadable") << QVariant(true) << true << std::optional<bool>() << 0;
    }

    void loadTakesTheStoredChoice()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, readFails);
        QFETCH(std::optional<bool>, expected);
        QFETCH(int, notifications);
        Fixture fixture;
        // An invalid QVariant stands for "no entry", so the key is left out instead of being set
        // to an empty value.
        if (stored.isValid())
            fixture.memory.set(prodKey, stored);
        if (readFails)
            fixture.memory.failNextRead(prodKey);
        // Attached before the load, because the notification under test is sent while it runs.
        QSignalSpy changed(&fixture.controller, &foundation::ChangeNotifier::changed);

        runTask(fixture.controller.initialize());
        QCOMPARE(fixture.controller.lightMode(), expected);
        QCOMPARE(changed.size(), notifications);
        // Every call answers the one load.
        runTask(fixture.controller.initialize());
        // The whole log is compared: two calls made a single read and no write. This holds for the
        // unreadable row too, so a failed load is not retried by a second call.
        QCOMPARE(fixture.memory.log(), QStringList{QStringLiteral("read ") + prodKey});
    }

    void aChoiceMadeWhileLoadingStays()
    {
        Fixture fixture;
        // The stored value is the opposite of the choice made below, so a late load that overwrote
        // the choice would show.
        fixture.memory.set(prodKey, false);
        auto gate = fixture.gated.holdNext();
        auto loading = fixture.controller.initialize();

        auto switching = fixture.controller.setLightMode(true);
        QCOMPARE(fixture.controller.lightMode(), std::optional<bool>(true));
        // Releases the held read, and the switch behind it can finish as well. The load now has
        // its answer, false, and must discard it because the user has already chosen true.
        gate.complete();
        runTask(std::move(loading));
        QCOMPARE(runTask(std::move(switching)), ThemeChoiceResult::Applied);
        QCOMPARE(fixture.controller.lightMode(), std::optional<bool>(true));
        QCOMPARE(fixture.memory.value(prodKey), QVariant(true));
    }

    void switchingStoresAndReports_data()
    {
        // In both rows the screen shows the new look; the result only tells whether it was also
        // stored.
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<ThemeChoiceResult>("expected");
        QTest::newRow("stored") << false << ThemeChoiceResult::Applied;
        QTest::newRow("store fails") << true << ThemeChoiceResult::NotStored;
    }

    void switchingStoresAndReports()
    {
        QFETCH(bool, writeFails);
        QFETCH(ThemeChoiceResult, expected);
        Fixture fixture;
        // Loading first gets the read out of the way, so the gate taken below holds the write. It
        // also keeps the load's notification out of the spy, which is attached later.
        runTask(fixture.controller.initialize());
        if (writeFails)
            fixture.memory.failNextWrite(prodKey);
        QSignalSpy changed(&fixture.controller, &foundation::ChangeNotifier::changed);
        auto gate = fixture.gated.holdNext();
        auto switching = fixture.controller.setLightMode(false);

        // The screen switches at once and the button waits for the store.
        QCOMPARE(fixture.controller.lightMode(), std::optional<bool>(false));
        QVERIFY(fixture.controller.saving());
        QCOMPARE(changed.size(), 1);
        // A second switch meanwhile is refused and changes nothing.
        QCOMPARE(runTask(fixture.controller.setLightMode(true)), ThemeChoiceResult::Refused);
        QCOMPARE(fixture.controller.lightMode(), std::optional<bool>(false));

        gate.complete();
        QCOMPARE(runTask(std::move(switching)), expected);
        QVERIFY(!fixture.controller.saving());
        // One notification for the switch and one for the end of saving, also when the write
        // failed. The refused call added none.
        QCOMPARE(changed.size(), 2);
        // A failed store keeps the new look for this run.
        QCOMPARE(fixture.controller.lightMode(), std::optional<bool>(false));
        // The store was empty at the start, so the key exists exactly when the write succeeded.
        QCOMPARE(fixture.memory.contains(prodKey), !writeFails);
    }

    // Destroys the preferences while three operations are pending. The one already at the gate
    // completes; the two behind it must notice that their owner is gone.
    void stepsQueuedBehindAHeldOneOutliveTheStore()
    {
        MemoryPreferences memory;
        GatedPreferences gated{memory};
        auto preferences = std::make_unique<app::LocalThemePreferences>(gated, QStringLiteral("prod"));
        auto gate = gated.holdNext();
        auto writing = preferences->writeLightMode(false);
        auto reading = preferences->readLightMode();
        auto writingAgain = preferences->writeLightMode(true);
        preferences.reset();
        gate.complete();
        runTask(std::move(writing));
        // The steps queued behind the held one start once their store is gone, and touch nothing.
        QCOMPARE(runTask(std::move(reading)), std::optional<bool>());
        runTask(std::move(writingAgain));
        // Still false: the second write, which would have stored true, was dropped.
        QCOMPARE(memory.value(prodKey), QVariant(false));
    }

    void afterDisposalNothingChanges()
    {
        Fixture fixture;
        fixture.memory.set(prodKey, true);
        auto gate = fixture.gated.holdNext();
        auto loading = fixture.controller.initialize();
        // Disposing during the held read: the answer, true, arrives afterwards and must not reach
        // lightMode().
        fixture.controller.dispose();
        gate.complete();
        runTask(std::move(loading));
        QCOMPARE(fixture.controller.lightMode(), std::optional<bool>());
        QCOMPARE(runTask(fixture.controller.setLightMode(false)), ThemeChoiceResult::Refused);
        // The refused switch to false did not touch the store either.
        QCOMPARE(fixture.memory.value(prodKey), QVariant(true));
    }

    void workspaceDarknessFollowsTheChoiceThenTheDesktop_data()
    {
        QTest::addColumn<std::optional<bool>>("lightMode");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        // Choice and desktop disagree in the first two rows, so a result taken from the desktop
        // would fail. The result is darkness while the choice is lightness, hence true gives
        // false.
        QTest::newRow("light over a dark desktop") << std::optional<bool>(true) << true << false;
        QTest::newRow("dark over a light desktop") << std::optional<bool>(false) << false << true;
        QTest::newRow("no choice, dark desktop") << std::optional<bool>() << true << true;
        QTest::newRow("no choice, light desktop") << std::optional<bool>() << false << false;
    }

    void workspaceDarknessFollowsTheChoiceThenTheDesktop()
    {
        QFETCH(std::optional<bool>, lightMode);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        QCOMPARE(app::workspaceIsDark(lightMode, systemDark), dark);
    }

    // The value comes as an unsigned number: 1 is dark, while 2 and 0 are not. An empty result
    // means that the value says nothing, which differs from a known "not dark".
    void desktopColourScheme_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<bool>>("dark");
        QTest::newRow("prefers dark") << QVariant(uint(1)) << std::optional<bool>(true);
        QTest::newRow("prefers light") << QVariant(uint(2)) << std::optional<bool>(false);
        QTest::newRow("no preference") << QVariant(uint(0)) << std::optional<bool>(false);
        // D-Bus may deliver a variant inside a variant; each layer has to be removed before the
        // number is read.
        QTest::newRow("wrapped twice") << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(uint(1)))))
                                       << std::optional<bool>(true);
        QTest::newRow("unknown scheme") << QVariant(uint(3)) << std::optional<bool>();
        // QVariant could convert this text to the number 1, so the type has to be checked before
        // the value.
        QTest::newRow("a text") << QVariant(QStringLiteral("1")) << std::optional<bool>();
        QTest::newRow("nothing") << QVariant() << std::optional<bool>();
    }

    void desktopColourScheme()
    {
        QFETCH(QVariant, value);
        QFETCH(std::optional<bool>, dark);
        QCOMPARE(app::SystemAppearance::darkFromColorScheme(value), dark);
    }
};

// No test creates a window, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(ThemeControllerTest)
#include "tst_theme_controller.moc"
