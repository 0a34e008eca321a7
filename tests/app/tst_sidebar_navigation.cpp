/*
 * Checks the workspace sidebar's group entries, their count badges, and the mapping of widgets to
 * source locations. The navigation tests each build a fresh NavigationRig, drive it through
 * setMenus, setSelectedCode, setBadges or setLight, and read back properties, geometry or grabbed
 * pixels. Selection flows in a loop through the caller: a click only reports a code to the
 * setOnSelect callback, and the entry turns checked once setSelectedCode is called. The last two
 * tests cover source locations, first on plain path strings and then on widgets with and without a
 * creation record.
 */
#include "app/workspace/sidebar/workspace_navigation.h"
#include "app/workspace/sidebar/workspace_navigation_entry.h"
#include "app/workspace/workspace_widget_source.h"
#include "foundation/components/indicators/app_count_badge.h"
#include "foundation/ui/creation_tracking.h"

#include "support/keys.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvine;
using namespace quorvine::testing;
using app::WorkspaceNavigation;
using app::WorkspaceNavigationEntry;

// Lets the optional types serve as QTest data columns; the macro has to stand at global scope, so
// it comes before the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {

// Codes are "MENU:" plus the group name, the part before the colon in the texts given to groups():
// "财务收支:流水" yields "MENU:财务收支". Entries and badges are looked up by these codes, so both places
// must change together.
const QString finance = QStringLiteral("MENU:财务收支");
const QString other = QStringLiteral("MENU:其他");
const QString systemGroup = QStringLiteral("MENU:系统管理");

//! Three groups: two of the catalog (with accent colours) and one outside it.
QList<foundation::WorkspaceMenu> groups()
{
    // The order of the pairs matters: oneEntryPerGroupInOrder expects the entries in this
    // sequence.
    return foundation::workspaceMenusFor({{QStringLiteral("FIN"), QStringLiteral("财务收支:流水")},
                                          {QStringLiteral("OTH"), QStringLiteral("其他:未登记")},
                                          {QStringLiteral("SYS"), QStringLiteral("系统管理:用户")}});
}

// A shown window holding one navigation with the three groups. Lookups search the window anew on
// each call, so they follow entries that setMenus has replaced.
struct NavigationRig
{
    NavigationRig()
    {
        window = std::make_unique<QWidget>();
        navigation = new WorkspaceNavigation(window.get());
        navigation->setMenus(groups());
        // The window has no layout, so the navigation is sized by hand. This comes after setMenus
        // because the size hint has to account for the groups already set.
        navigation->setGeometry(0, 0, 243, navigation->sizeHint().height());
        window->resize(243, 400);
        // Without a shown window, isVisible() would be false for each badge, whatever its count.
        window->show();
    }

    // Returns null when no entry has that code, which groupsMayChangeFromInsideASelection relies
    // on to see that a group is gone.
    WorkspaceNavigationEntry *entry(const QString &code) const
    {
        return byKey<WorkspaceNavigationEntry>(window.get(), QStringLiteral("menu-") + code);
    }
    foundation::AppCountBadge *badge(const QString &code) const
    {
        return byKey<foundation::AppCountBadge>(window.get(), QStringLiteral("menu-badge-") + code);
    }

    // Owns the whole widget tree; the navigation is a child of the window and is destroyed with
    // it, so its raw pointer must not be deleted separately.
    std::unique_ptr<QWidget> window;
    WorkspaceNavigation *navigation = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test and calls a slot of the same name ending in _data first
// to fill its rows. A test with rows runs once per row, with a new rig each time.
class SidebarNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void oneEntryPerGroupInOrder()
    {
        NavigationRig rig;
        const QList<WorkspaceNavigationEntry *> entries = rig.navigation->entries();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0)->objectName(), QStringLiteral("menu-") + finance);
        QCOMPARE(entries.at(1)->objectName(), QStringLiteral("menu-") + other);
        QCOMPARE(entries.at(2)->objectName(), QStringLiteral("menu-") + systemGroup);
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries.at(i)->height(), 40);
            // Entries stack from the top with a gap only between them: y is 0, then 40 + entryGap,
            // then 80 + 2 * entryGap.
            QCOMPARE(entries.at(i)->y(), i * (40 + WorkspaceNavigation::entryGap));
            QCOMPARE(entries.at(i)->width(), 243);
        }

        rig.navigation->setMenus({});
        QVERIFY(rig.navigation->entries().isEmpty());
        // No events are processed after setMenus, so the old entries and badges must have left the
        // window's tree by the time it returns.
        QVERIFY(rig.window->findChildren<WorkspaceNavigationEntry *>().isEmpty());
        QVERIFY(rig.window->findChildren<foundation::AppCountBadge *>().isEmpty());
    }

    void entryColoursFollowSelectionAndLook_data()
    {
        QTest::addColumn<bool>("light");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<qreal>("opacity");
        const QColor ink = QColor::fromRgba(0xFF222222);
        // A selected entry looks the same in both looks, white with dark ink at full opacity; the
        // look shows only in unselected entries, and only the dark one changes its colours.
        QTest::newRow("light, selected") << true << true << QColor(Qt::white) << ink << 1.0;
        QTest::newRow("light, not selected") << true << false << QColor(Qt::white) << ink << 0.5;
        QTest::newRow("dark, selected") << false << true << QColor(Qt::white) << ink << 1.0;
        QTest::newRow("dark, not selected") << false << false << QColor::fromRgba(0xFF444444) << QColor(Qt::white)
                                            << 0.5;
    }

    void entryColoursFollowSelectionAndLook()
    {
        QFETCH(bool, light);
        QFETCH(bool, selected);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);
        QFETCH(qreal, opacity);
        NavigationRig rig;
        rig.navigation->setLight(light);
        // The explicit optional is needed because a QString and std::nullopt have no common type
        // for the conditional operator.
        rig.navigation->setSelectedCode(selected ? std::optional<QString>(finance) : std::nullopt);
        WorkspaceNavigationEntry *entry = rig.entry(finance);
        QCOMPARE(entry->selected(), selected);
        QCOMPARE(entry->isChecked(), selected);
        QCOMPARE(entry->backgroundColor(), background);
        QCOMPARE(entry->foregroundColor(), foreground);
        QCOMPARE(entry->paintOpacity(), opacity);
        // Selection wins over the look: a selected entry uses finance-selected.svg even when light
        // is true, and only an unselected one chooses between finance-light.svg and
        // finance-dark.svg.
        QCOMPARE(entry->iconAsset(), QStringLiteral(":/assets/images/sidebar/finance-%1.svg")
                                         .arg(selected ? QStringLiteral("selected")
                                                       : light ? QStringLiteral("light") : QStringLiteral("dark")));
        // Drawn at that opacity over the window's page: a half-painted dark
        // entry is lighter than its full colour.
        const QImage picture = entry->grab().toImage();
        // Samples near the right edge at half height, at x 239 and y 20 for a 243 by 40 picture.
        // In the unselected light row the background is itself white, so the inequality also
        // depends on the page behind not being pure white.
        const QColor middle = picture.pixelColor(picture.width() - 4, picture.height() / 2);
        if (opacity < 1.0)
            QVERIFY(middle != background);
        else
            QCOMPARE(middle, background);
    }

    void onlyASelectedCatalogGroupHasABottomEdge_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<std::optional<QColor>>("edge");
        // fromRgba keeps the alpha byte, here FF, so the expected edge is opaque and can be
        // compared directly with a grabbed pixel.
        QTest::newRow("selected catalog group")
            << finance << true << std::optional<QColor>(QColor::fromRgba(0xFFFFF589));
        QTest::newRow("unselected catalog group") << finance << false << std::optional<QColor>();
        QTest::newRow("selected group outside the catalog") << other << true << std::optional<QColor>();
    }

    void onlyASelectedCatalogGroupHasABottomEdge()
    {
        QFETCH(QString, code);
        QFETCH(bool, selected);
        QFETCH(std::optional<QColor>, edge);
        NavigationRig rig;
        // The unselected row makes no call at all, so it also checks that a new navigation starts
        // with nothing selected.
        if (selected)
            rig.navigation->setSelectedCode(code);
        QCOMPARE(rig.entry(code)->bottomEdgeColor(), edge);
        const QImage picture = rig.entry(code)->grab().toImage();
        // The edge is looked for in the very last pixel row, y 39 of a 40 pixel entry, halfway
        // across.
        const QColor bottom = picture.pixelColor(picture.width() / 2, picture.height() - 1);
        if (edge)
            QCOMPARE(bottom, *edge);
        else
            QVERIFY(bottom != QColor::fromRgba(0xFFFFF589));
    }

    void badgesShowForPositiveCountsOnly_data()
    {
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<bool>("shown");
        // A group missing from the hash and a group with count zero are separate inputs that must
        // look the same.
        QTest::newRow("no entry") << std::optional<int>() << false;
        QTest::newRow("zero") << std::optional<int>(0) << false;
        QTest::newRow("negative") << std::optional<int>(-4) << false;
        QTest::newRow("one") << std::optional<int>(1) << true;
        QTest::newRow("huge") << std::optional<int>(1234567) << true;
    }

    void badgesShowForPositiveCountsOnly()
    {
        QFETCH(std::optional<int>, count);
        QFETCH(bool, shown);
        NavigationRig rig;
        // The second group has a badge in each row, so the hash is never empty and the finance
        // result cannot lean on its neighbour having none.
        QHash<QString, int> badges{{systemGroup, 2}};
        if (count)
            badges.insert(finance, *count);
        // Must be measured before setBadges, as the reference for how far a badge moves the
        // label's right end.
        const int plainRight = rig.entry(finance)->labelRect().right();
        rig.navigation->setBadges(badges);

        foundation::AppCountBadge *badge = rig.badge(finance);
        // The badge widget has to exist even in rows where nothing is shown; it is hidden rather
        // than absent.
        QVERIFY(badge);
        QCOMPARE(badge->isVisible(), shown);
        // The trailing gap keeps the label clear of the badge, only beside one.
        QCOMPARE(rig.entry(finance)->labelRect().right(),
                 plainRight - (shown ? WorkspaceNavigationEntry::badgeGap : 0));
        // Also guards the dereferences of count below, since the row without an entry holds an
        // empty optional.
        if (!shown)
            return;
        QCOMPARE(badge->count(), *count);
        const QRect entry = rig.entry(finance)->geometry();
        // QRect::right() is left + width - 1, so an entry from x 0 with width 243 ends at 242 and
        // the badge at 232. Likewise the first entry's vertical centre is 19 and the badge's is
        // 21.
        QCOMPARE(badge->geometry().right(), entry.right() - 10);
        QCOMPARE(badge->geometry().center().y(), entry.center().y() + 2);
        // A count of a few digits fits into the gap; a huge one shows in full regardless.
        const int labelRight =
            rig.entry(finance)->mapTo(rig.navigation, rig.entry(finance)->labelRect().topRight()).x();
        // labelRect is in the entry's own coordinates and was mapped to the navigation's above,
        // where the badge geometry lives. The row with 1234567 skips this check because its badge
        // may cover the label.
        if (*count < 100)
            QVERIFY(badge->geometry().left() > labelRight);
    }

    void badgeBesideAnUnselectedEntryIsNotDimmed()
    {
        NavigationRig rig;
        // Selecting another group leaves the finance entry unselected, the state that is painted
        // at half opacity.
        rig.navigation->setSelectedCode(systemGroup);
        rig.navigation->setBadges({{finance, 5}});
        foundation::AppCountBadge *badge = rig.badge(finance);
        QVERIFY(!rig.entry(finance)->selected());
        // A sibling of the entry, under no effect: the entry's dimming cannot reach it.
        QVERIFY(!rig.entry(finance)->isAncestorOf(badge));
        // An effect on a parent is applied to its children too, so the walk covers the badge and
        // each widget above it up to the window.
        for (QWidget *widget = badge; widget; widget = widget->parentWidget())
            QVERIFY(!widget->graphicsEffect() || widget == rig.entry(finance));
        const QImage alone = badge->grab().toImage();
        // Grabbing exactly the badge's rectangle gives both pictures the same origin, so one point
        // addresses the same spot in each. Comparing name() leaves out alpha, which can differ
        // between a lone badge and one drawn over the navigation.
        const QImage inPlace = rig.navigation->grab(badge->geometry()).toImage();
        const QPoint middle(alone.width() / 2, alone.height() - 3);
        QCOMPARE(inPlace.pixelColor(middle).name(), alone.pixelColor(middle).name());
    }

    // The callback runs while the clicked entry is still handling its mouse event, so setMenus
    // must not destroy that entry on the spot. It drops out of entries() and the lookup at once,
    // while its deletion waits for a deferred event.
    void groupsMayChangeFromInsideASelection()
    {
        NavigationRig rig;
        rig.navigation->setOnSelect([&rig](const QString &) {
            rig.navigation->setMenus(
                foundation::workspaceMenusFor({{QStringLiteral("SYS"), QStringLiteral("系统管理:用户")}}));
        });
        QTest::mouseClick(rig.entry(finance), Qt::LeftButton);
        QCOMPARE(rig.navigation->entries().size(), 1);
        QVERIFY(!rig.entry(finance));
        QVERIFY(rig.entry(systemGroup));
        // The replaced entries go once the click is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rig.window->findChildren<WorkspaceNavigationEntry *>().size(), 1);
    }

    void entriesSurviveSelectionAndBadgeChanges()
    {
        NavigationRig rig;
        QStringList selected;
        rig.navigation->setOnSelect([&selected](const QString &code) { selected.append(code); });
        WorkspaceNavigationEntry *entry = rig.entry(systemGroup);
        QTest::mouseClick(entry, Qt::LeftButton);
        QCOMPARE(selected, QStringList{systemGroup});
        // The entry does not select itself: the workspace answers with the selection.
        QVERIFY(!entry->isChecked());

        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        rig.window->activateWindow();
        entry->setFocus();
        // Window activation is asynchronous on many platforms, so focus is polled instead of read
        // once.
        QTRY_VERIFY(entry->hasFocus());
        rig.navigation->setSelectedCode(systemGroup);
        rig.navigation->setBadges({{systemGroup, 3}});
        rig.navigation->setLight(false);
        // groups() builds a new list with equal content, so existing entries have to be matched by
        // what the groups are, not by the list they came in.
        rig.navigation->setMenus(groups());
        // Comes before the entry is used again: if it had been recreated, this comparison would
        // fail and leave the test before the old pointer is dereferenced.
        QCOMPARE(rig.entry(systemGroup), entry);
        QVERIFY(entry->isChecked());
        QCOMPARE(QApplication::focusWidget(), entry);
    }

    // Expected results are either "src/...:line" with forward slashes or an empty optional. The
    // paths need not exist on the machine running the tests.
    void sourceLocationsAreRepositoryPaths_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("root");
        QTest::addColumn<std::optional<QString>>("expected");
        const QString root = QStringLiteral("/home/dev/quorvine");
        using Location = std::optional<QString>;
        QTest::newRow("absolute file below src")
            << root + QStringLiteral("/src/app/workspace/page/workspace_page.cpp") << 575 << root
            << Location(QStringLiteral("src/app/workspace/page/workspace_page.cpp:575"));
        QTest::newRow("root with a trailing slash")
            << root + QStringLiteral("/src/finance/ui/flow_view.cpp") << 12 << root + QStringLiteral("/")
            << Location(QStringLiteral("src/finance/ui/flow_view.cpp:12"));
        QTest::newRow("relative file") << QStringLiteral("src/tenancy/ui/staff_view.cpp") << 3 << root
                                       << Location(QStringLiteral("src/tenancy/ui/staff_view.cpp:3"));
        // Both the file and the root use backslashes here, yet the result must have forward
        // slashes on any platform.
        QTest::newRow("backslashes") << QStringLiteral("C:\\work\\quorvine\\src\\app\\shell.cpp") << 40
                                     << QStringLiteral("C:\\work\\quorvine")
                                     << Location(QStringLiteral("src/app/shell.cpp:40"));
        QTest::newRow("line 0") << root + QStringLiteral("/src/app/shell.cpp") << 0 << root << Location();
        QTest::newRow("negative line") << root + QStringLiteral("/src/app/shell.cpp") << -2 << root << Location();
        QTest::newRow("test file") << root + QStringLiteral("/tests/app/tst_shell.cpp") << 9 << root << Location();
        QTest::newRow("generated file") << root + QStringLiteral("/build/test/generated/config.cpp") << 9 << root
                                        << Location();
        QTest::newRow("qt header") << QStringLiteral("/usr/include/x86_64-linux-gnu/qt6/QtWidgets/qlabel.h") << 70
                                   << root << Location();
        // The root's text is a prefix of this path, but the match ends inside the directory name
        // "quorvine-old"; a plain startsWith on the root would accept it.
        QTest::newRow("another checkout") << QStringLiteral("/home/dev/quorvine-old/src/app/shell.cpp") << 7 << root
                                          << Location();
        // Starts with src/ as text but resolves to tests/x.cpp, so the dots must be resolved
        // before the directory is judged.
        QTest::newRow("climbs out of src") << root + QStringLiteral("/src/../tests/x.cpp") << 7 << root << Location();
        QTest::newRow("relative climb") << QStringLiteral("../src/app/shell.cpp") << 7 << root << Location();
        QTest::newRow("no file") << QString() << 7 << root << Location();
        QTest::newRow("no root") << root + QStringLiteral("/src/app/shell.cpp") << 7 << QString() << Location();
    }

    void sourceLocationsAreRepositoryPaths()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, root);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(app::workspaceSourceLocation(file, line, root), expected);
    }

    void widgetsResolveThroughTheirCreationRecord()
    {
        QLabel untracked;
        QCOMPARE(app::workspaceWidgetSource(&untracked), std::optional<QString>());
        // A record made in this test file lies outside src/.
        QLabel tracked;
        // Keep this call exactly two lines above the check that uses __LINE__ - 2; a line inserted
        // between them breaks that comparison.
        foundation::track(&tracked);
        QVERIFY(foundation::creationPlace(&tracked));
        QCOMPARE(foundation::creationPlace(&tracked)->line, __LINE__ - 2);
        QCOMPARE(app::workspaceWidgetSource(&tracked), std::optional<QString>());
        // The navigation's entries are tracked where the console creates them.
        NavigationRig rig;
        const std::optional<QString> location = app::workspaceWidgetSource(rig.entry(finance));
        QVERIFY(location);
        // The prefix stops after the colon, so edits that move the creating line within that
        // source do not break the test.
        QVERIFY2(location->startsWith(QStringLiteral("src/app/workspace/sidebar/workspace_navigation.cpp:")),
                 qPrintable(*location));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source rather than in a header.
QTEST_MAIN(SidebarNavigationTest)
#include "tst_sidebar_navigation.moc"
