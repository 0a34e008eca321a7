/*
 * Checks how WorkspacePageState picks the current page and keeps its back and forward stacks while
 * menus come and go. Driver owns one state, turns short step strings into calls on it, and after
 * each step rebuilds the menus and lets the state follow them. The history table runs lists of
 * such steps and compares the current page and both stacks, all written as short names. The
 * remaining tests look at remembered pages, an empty menu list, the stack limit and the generation
 * counter.
 */
#include "app/workspace/page/workspace_page_state.h"
#include "app/workspace/workspace_modules.h"

#include <QTest>

using namespace quorvine;
using app::WorkspacePageState;

namespace {

// Three groups: A with two pages, B and C with one each.
const QMap<QString, QString> codes{{QStringLiteral("A1"), QStringLiteral("SYSTEM_USER_MANAGEMENT")},
                                   {QStringLiteral("A2"), QStringLiteral("SYSTEM_ROLE_PERMISSION")},
                                   {QStringLiteral("B1"), QStringLiteral("DATA_ANALYSIS_ORVIK")},
                                   {QStringLiteral("C1"), QStringLiteral("INCREMENT_MARKETING_ORVIK")}};
// Needs the same keys as codes, since settle() looks up both by one short name. A missing key in a
// const QMap reads as an empty string, so a typo here does not fail at the lookup.
const QMap<QString, QString> names{{QStringLiteral("A1"), QStringLiteral("系统管理:用户管理")},
                                   {QStringLiteral("A2"), QStringLiteral("系统管理:角色权限")},
                                   {QStringLiteral("B1"), QStringLiteral("数据分析:数据看板")},
                                   {QStringLiteral("C1"), QStringLiteral("增长营销:KOL营销")}};

// An empty page stands for the settings and becomes S. Other pages are found by reverse lookup, so
// a code may occur only once in codes; an unknown code gives an empty string.
QString shortName(const WorkspacePageState::Page &page)
{
    return page ? codes.key(*page) : QStringLiteral("S");
}

QStringList shortNames(const QList<WorkspacePageState::Page> &pages)
{
    QStringList result;
    for (const auto &page : pages)
        result.append(shortName(page));
    return result;
}

//! Drives the state the way the workspace's rebuild does: follow the menus,
//! then remember the page the selected group shows.
class Driver
{
public:
    // The first rebuild happens here, so a new Driver already shows A1 before any step runs.
    Driver() { settle(); }

    void settle()
    {
        app::WorkspaceAccess access;
        // Modules are offered in this order, and the tests count on A being the first group.
        for (const QString &name : {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"),
                                    QStringLiteral("C1")}) {
            if (!dropped.contains(name))
                access.modules.append(authorization::ProductModule{codes[name], names[name]});
        }
        // Every permission is granted, so a page disappears in these tests only through dropped.
        access.allows = [](const QString &) { return true; };
        menus = app::visibleWorkspaceMenus(access, {});
        // follow() has to come before preferredPage(), because it settles which group is selected
        // after a removal. With no menus it returns -1, which must not be used as an index. While
        // the settings are open no group page is on show, so nothing is remembered.
        const int selected = state.follow(menus);
        if (selected >= 0 && !state.settingsOpen()) {
            if (const auto page = state.preferredPage(menus[selected]))
                state.remember(menus[selected].code, page->code);
        }
    }

    // Searches the menus of the last rebuild, so a page dropped before it gives an empty string.
    QString groupOf(const QString &name) const
    {
        for (const auto &group : menus) {
            for (const auto &child : group.children) {
                if (child.code == codes[name])
                    return group.code;
            }
        }
        return {};
    }

    // A step that is neither a sign, S nor a prefixed word is a visit to that page. Both prefixes
    // are five characters long, so mid(5) turns "pick:A2" into "A2". A pick only remembers a page
    // for its group, which is why it leaves no history entry.
    void run(const QString &step)
    {
        if (step == QLatin1String("<"))
            state.traverse(false);
        else if (step == QLatin1String(">"))
            state.traverse(true);
        else if (step == QLatin1String("S"))
            state.visit(std::nullopt);
        else if (step.startsWith(QLatin1String("pick:")))
            state.remember(groupOf(step.mid(5)), codes[step.mid(5)]);
        else if (step.startsWith(QLatin1String("drop:")))
            dropped.insert(step.mid(5));
        else
            state.visit(codes[step]);
        // A drop reaches the state only here, when the rebuilt menus no longer hold the page.
        settle();
    }

    WorkspacePageState state;
    QList<foundation::WorkspaceMenu> menus;
    QSet<QString> dropped;
};

} // namespace

class WorkspacePageStateTest : public QObject
{
    Q_OBJECT

private slots:
    void history_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("back");
        QTest::addColumn<QStringList>("forward");

        QTest::newRow("first build shows the first page") << QStringList{} << "A1" << QStringList{} << QStringList{};
        QTest::newRow("the current page again records nothing") << QStringList{"A1"} << "A1" << QStringList{}
                                                                 << QStringList{};
        QTest::newRow("another group") << QStringList{"B1"} << "B1" << QStringList{"A1"} << QStringList{};
        // The back stack is A1, B1 while C1 shows. The step takes B1 off it and puts C1 on the
        // forward stack.
        QTest::newRow("back") << QStringList{"B1", "C1", "<"} << "B1" << QStringList{"A1"} << QStringList{"C1"};
        QTest::newRow("back, forward") << QStringList{"B1", "C1", "<", ">"} << "C1" << QStringList{"A1", "B1"}
                                       << QStringList{};
        QTest::newRow("a visit clears forward") << QStringList{"B1", "C1", "<", "A2"} << "A2"
                                                << QStringList{"A1", "B1"} << QStringList{};
        QTest::newRow("back at the start does nothing") << QStringList{"<"} << "A1" << QStringList{}
                                                        << QStringList{};
        QTest::newRow("forward at the end does nothing") << QStringList{"B1", ">"} << "B1" << QStringList{"A1"}
                                                         << QStringList{};
        // After three visits back is A1, B1, A1. Dropping C1 shows A1 again, so the last entry
        // equals the current page; the step back skips it and reaches B1 instead of seeming to do
        // nothing.
        QTest::newRow("entries equal to the current page are dropped")
            << QStringList{"B1", "A1", "C1", "drop:C1", "<"} << "B1" << QStringList{"A1"} << QStringList{"A1"};
        // Two steps back push A1 and then C1, so the nearest forward page stands last. Dropping
        // B1, the current page, then shows A1; the equal entry in back stays there, as no step is
        // taken afterwards.
        QTest::newRow("a page that went is pruned from both stacks")
            << QStringList{"B1", "C1", "A1", "<", "<", "drop:B1"} << "A1" << QStringList{"A1"}
            << QStringList{"A1", "C1"};
        QTest::newRow("a removed current page leaves its group on its first page")
            << QStringList{"pick:A2", "drop:A2"} << "A1" << QStringList{} << QStringList{};
        QTest::newRow("a removed group selects the first group") << QStringList{"B1", "drop:B1"} << "A1"
                                                                 << QStringList{"A1"} << QStringList{};
        QTest::newRow("choosing inside a group is not recorded") << QStringList{"pick:A2"} << "A2" << QStringList{}
                                                                 << QStringList{};
        QTest::newRow("the page left behind is recorded, not the group") << QStringList{"pick:A2", "B1", "A1"} << "A1"
                                                              << QStringList{"A2", "B1"} << QStringList{};
        // The settings take part in the history like a page, but as an empty entry.
        QTest::newRow("settings, then back") << QStringList{"S", "<"} << "A1" << QStringList{} << QStringList{"S"};
        QTest::newRow("settings, back, forward") << QStringList{"S", "<", ">"} << "S" << QStringList{"A1"}
                                                 << QStringList{};
    }

    void history()
    {
        QFETCH(QStringList, steps);
        Driver driver;
        for (const QString &step : std::as_const(steps))
            driver.run(step);
        QTEST(shortName(driver.state.currentPage()), "current");
        QTEST(shortNames(driver.state.backHistory()), "back");
        QTEST(shortNames(driver.state.forwardHistory()), "forward");
    }

    void aGroupRemembersThePageItShowed()
    {
        Driver driver;
        driver.run(QStringLiteral("pick:A2"));
        driver.run(QStringLiteral("B1"));
        // Group B is selected by now, yet group A must still answer with the page it last showed,
        // not with its first one.
        const auto page = driver.state.preferredPage(driver.menus.first());
        QVERIFY(page);
        QCOMPARE(page->code, codes[QStringLiteral("A2")]);
        QCOMPARE(driver.state.currentMenu(), driver.groupOf(QStringLiteral("B1")));
    }

    void noReadableModuleSelectsNothing()
    {
        WorkspacePageState state;
        // An empty page alone could also mean the settings, so the index and the menu are checked
        // as well.
        QCOMPARE(state.follow({}), -1);
        QVERIFY(!state.currentMenu());
        QVERIFY(!state.currentPage());
    }

    void eachStackKeepsItsLastEntries()
    {
        Driver driver;
        // Even rounds visit B1 and odd ones C1, so each round leaves a different page and adds an
        // entry. Round 149 ends on C1, with B1 as the newest entry.
        for (int i = 0; i < 150; ++i)
            driver.run(i % 2 == 0 ? QStringLiteral("B1") : QStringLiteral("C1"));
        QCOMPARE(driver.state.backHistory().size(), WorkspacePageState::historyLimit);
        // The newest entry is kept: the page before the last visit.
        QCOMPARE(shortName(driver.state.backHistory().last()), QStringLiteral("B1"));
        // Each step moves one entry from back to forward until back is empty; the steps left over
        // change nothing.
        for (int i = 0; i < 150; ++i)
            driver.run(QStringLiteral("<"));
        QCOMPARE(driver.state.forwardHistory().size(), WorkspacePageState::historyLimit);
        QVERIFY(driver.state.backHistory().isEmpty());
    }

    void refreshMovesOnlyTheGeneration()
    {
        Driver driver;
        driver.run(QStringLiteral("B1"));
        driver.state.bumpGeneration();
        driver.settle();
        // A visit and three rebuilds lie behind this 1, so only bumpGeneration() may have raised
        // the counter.
        QCOMPARE(driver.state.pageGeneration(), 1);
        QCOMPARE(shortName(driver.state.currentPage()), QStringLiteral("B1"));
        QCOMPARE(shortNames(driver.state.backHistory()), QStringList{"A1"});
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(WorkspacePageStateTest)
#include "tst_workspace_page_state.moc"
