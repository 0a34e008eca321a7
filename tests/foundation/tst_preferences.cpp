/*
 * Checks a preferences store kept in an INI file, and the in-memory one that stands in for it in
 * tests. The file tests write through one store, let it go out of scope and read the same path
 * through another, so a value has to outlive the object that wrote it. Reads, writes and removals
 * are tasks, which runTask drives to their result and runTaskExpectingFailure to a failure of the
 * given type.
 */
#include "foundation/failure.h"
#include "foundation/platform/qsettings_preferences.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

class PreferencesTest : public QObject
{
    Q_OBJECT

private:
    QString settingsFile() const { return _directory.filePath(QStringLiteral("settings.ini")); }

    // The directory is deleted together with the test object, and the settings files in it.
    QTemporaryDir _directory;

private slots:
    // Runs before each test function and each data row, so keys of one row cannot add to the key
    // count checked in the next.
    void init() { QFile::remove(settingsFile()); }

    void keysAreKeptExactlyAsGiven_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("dotted keys") << QStringList{QStringLiteral("quorvine.v2.theme.prod.light"),
                                                    QStringLiteral("quorvine.v2.theme.prod")};
        // QSettings takes a slash as a group separator and turns a backslash into a slash, so
        // plain keys would collide here. The last key is what percent-encoding makes of the first,
        // so an escape must also keep a literal percent sign apart.
        QTest::newRow("slash and dot do not meet")
            << QStringList{QStringLiteral("a/b"), QStringLiteral("a.b"), QStringLiteral("a\\b"),
                           QStringLiteral("a%2Fb")};
        QTest::newRow("separators are not normalised")
            << QStringList{QStringLiteral("/a"), QStringLiteral("a"), QStringLiteral("a//b"), QStringLiteral("a/")};
        const QString sessionKey = QStringLiteral("quorvine.session.v1.WyJwcm9kIiwiaHR0cHM6Ly9hLmV4YW1wbGUiXQ");
        QTest::newRow("session key shape")
            << QStringList{sessionKey, sessionKey + QStringLiteral(".restore-blocked")};
    }

    void keysAreKeptExactlyAsGiven()
    {
        QFETCH(QStringList, keys);
        {
            QSettingsPreferences preferences(settingsFile());
            for (const QString &key : keys)
                runTask(preferences.writeText(key, QStringLiteral("value of ") + key));
        }
        // A fresh instance reads the file back: every key kept its own value.
        QSettingsPreferences reopened(settingsFile());
        for (const QString &key : keys)
            QCOMPARE(runTask(reopened.readText(key)), std::optional<QString>(QStringLiteral("value of ") + key));
        QCOMPARE(runTask(reopened.readText(keys.first() + QStringLiteral(".missing"))), std::nullopt);

        QSettings raw(settingsFile(), QSettings::IniFormat);
        // Reads the file without the store in between. No groups means that no slash got through
        // as a separator, and an equal count means that no two keys were merged: four keys written
        // must be four keys in the file.
        QVERIFY2(raw.childGroups().isEmpty(), qPrintable(raw.childGroups().join(u',')));
        QCOMPARE(raw.allKeys().size(), keys.size());
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        // An empty text must come back as a present value, not as nullopt, which stands for a key
        // never written. QString compares null and empty as equal, so either will do.
        QTest::newRow("empty") << QString();
        // In an INI file QSettings splits an unquoted value at commas into a list, and a leading
        // at sign marks a typed value. This row and the next fail if a text is stored without
        // regard to that.
        QTest::newRow("json with commas") << QStringLiteral(R"({"x":10,"y":"a,b;c","maximized":true})");
        QTest::newRow("leading at sign") << QStringLiteral("@Variant(x)");
        QTest::newRow("chinese and line breaks") << QStringLiteral("第一行\n第二行 \"引号\"");
        QTest::newRow("looks like a truth value") << QStringLiteral("true");
    }

    void valuesRoundTrip()
    {
        QFETCH(QString, text);
        {
            QSettingsPreferences preferences(settingsFile());
            runTask(preferences.writeText(QStringLiteral("quorvine.v2.window.prod.placement"), text));
        }
        QSettingsPreferences reopened(settingsFile());
        QCOMPARE(runTask(reopened.readText(QStringLiteral("quorvine.v2.window.prod.placement"))),
                 std::optional<QString>(text));
    }

    void truthValuesAndRemoval()
    {
        const QString flag = QStringLiteral("quorvine.session.v1.abc.restore-blocked");
        {
            QSettingsPreferences preferences(settingsFile());
            QCOMPARE(runTask(preferences.readBool(flag)), std::nullopt);
            runTask(preferences.writeBool(flag, true));
            runTask(preferences.writeBool(QStringLiteral("other"), false));
            runTask(preferences.writeText(QStringLiteral("text"), QStringLiteral("yes")));
        }
        QSettingsPreferences reopened(settingsFile());
        QCOMPARE(runTask(reopened.readBool(flag)), std::optional<bool>(true));
        QCOMPARE(runTask(reopened.readBool(QStringLiteral("other"))), std::optional<bool>(false));
        // A text that is no truth value is a failure, neither false nor nullopt, so callers can
        // tell a wrong entry from an absent one.
        runTaskExpectingFailure<FormatFailure>(reopened.readBool(QStringLiteral("text")));
        runTask(reopened.remove(flag));
        // Removing an absent key must succeed quietly.
        runTask(reopened.remove(QStringLiteral("never-written")));
        QCOMPARE(runTask(QSettingsPreferences(settingsFile()).readBool(flag)), std::nullopt);
    }

    void anUnwritableFileFailsTheWrite()
    {
        // A directory where the file should be: QSettings cannot write it.
        QVERIFY(QDir(_directory.path()).mkpath(QStringLiteral("blocked.ini")));
        QSettingsPreferences preferences(_directory.filePath(QStringLiteral("blocked.ini")));
        runTaskExpectingFailure<StateFailure>(preferences.writeBool(QStringLiteral("a.b"), true));

        // Once the obstacle is gone the same store works again: one failed
        // write must not fail every later read and write of the run.
        QVERIFY(QDir(_directory.filePath(QStringLiteral("blocked.ini"))).removeRecursively());
        QCOMPARE(runTask(preferences.readText(QStringLiteral("never-written"))), std::nullopt);
        runTask(preferences.writeBool(QStringLiteral("a.b"), true));
        // A second store confirms that the repeated write reached the file and not just the memory
        // of the first.
        QCOMPARE(runTask(QSettingsPreferences(_directory.filePath(QStringLiteral("blocked.ini"))).readBool(
                     QStringLiteral("a.b"))),
                 std::optional<bool>(true));
    }

    // Each armed failure hits one call on its own key and is then used up. A failed write leaves
    // the key absent and a failed removal leaves it in place, so the same call can be repeated and
    // then succeeds.
    void memoryPreferencesFailOnceWhereArmed()
    {
        MemoryPreferences preferences;
        runTask(preferences.writeText(QStringLiteral("a"), QStringLiteral("1")));
        preferences.failNextRead(QStringLiteral("a"));
        preferences.failNextWrite(QStringLiteral("b"));
        preferences.failNextRemove(QStringLiteral("a"));

        runTaskExpectingFailure<StateFailure>(preferences.readText(QStringLiteral("a")));
        QCOMPARE(runTask(preferences.readText(QStringLiteral("a"))), std::optional<QString>(QStringLiteral("1")));
        runTaskExpectingFailure<StateFailure>(preferences.writeBool(QStringLiteral("b"), true));
        QVERIFY(!preferences.contains(QStringLiteral("b")));
        runTask(preferences.writeBool(QStringLiteral("b"), true));
        runTaskExpectingFailure<StateFailure>(preferences.remove(QStringLiteral("a")));
        QVERIFY(preferences.contains(QStringLiteral("a")));
        runTask(preferences.remove(QStringLiteral("a")));
        QVERIFY(!preferences.contains(QStringLiteral("a")));
        // Typed: a text is not a truth value.
        runTaskExpectingFailure<FormatFailure>(preferences.readText(QStringLiteral("b")));
        // The log keeps the order of the calls, so the write made before anything was armed comes
        // first.
        QCOMPARE(preferences.log().first(), QStringLiteral("write a"));
    }
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
