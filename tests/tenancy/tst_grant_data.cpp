/*
 * Checks the data behind the module grants: reordering modules in their menu tree, joining grant
 * replies to modules, and looking modules up by code. Modules are written as short "code=name"
 * texts, and the colons in a name form the levels of the tree. Moves are compared as lists of
 * codes.
 */
#include "tenancy/grant_replies.h"
#include "tenancy/models/grant_data.h"

#include <QTest>

#include <algorithm>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

//! Modules given as "code=name" in order; ids count from 1.
QList<ModuleOption> modulesOf(const QStringList &specs)
{
    QList<ModuleOption> modules;
    int next = 1;
    for (const QString &spec : specs) {
        // The text is cut at the first equals sign. In mixed, the second entry "A1=甲:一" gives code
        // A1, name 甲:一 and id 2.
        const QString code = spec.section(QLatin1Char('='), 0, 0);
        const QString name = spec.section(QLatin1Char('='), 1);
        // Kept in a variable so that the bytes live until moduleOf has read them.
        const QByteArray idText = QByteArray::number(next++);
        modules.append(moduleOf(idText.constData(), name, code));
    }
    return modules;
}

QStringList codesOf(const QList<ModuleOption> &modules)
{
    QStringList codes;
    for (const ModuleOption &module : modules)
        codes.append(module.moduleCode);
    return codes;
}

// B stands between the two children of A, so a test can tell whether a move gathers a subtree or
// keeps the places.
const QStringList mixed{"A=甲", "A1=甲:一", "B=乙", "A2=甲:二", "C=丙"};

} // namespace

class GrantDataTest : public QObject
{
    Q_OBJECT

private slots:
    void move_data()
    {
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");

        // A moved root takes the target's place: dragged down it lands behind the target, dragged
        // up in front of it. That is why A onto B and B onto A give the same order.
        QTest::newRow("root onto the next root carries its subtree") << mixed << "A" << "B"
                                                                      << QStringList{"B", "A", "A1", "A2", "C"};
        QTest::newRow("root onto the previous root") << mixed << "B" << "A" << QStringList{"B", "A", "A1", "A2", "C"};
        QTest::newRow("root past two roots") << mixed << "A" << "C" << QStringList{"B", "C", "A", "A1", "A2"};
        QTest::newRow("last root to the front") << mixed << "C" << "A" << QStringList{"C", "A", "A1", "A2", "B"};
        // Only the places 1 and 3 held by the siblings are refilled, so B stays at 2 between them.
        QTest::newRow("children swap in the places they held")
            << mixed << "A2" << "A1" << QStringList{"A", "A2", "B", "A1", "C"};
        QTest::newRow("not siblings: unchanged") << mixed << "A1" << "B" << QStringList{"A", "A1", "B", "A2", "C"};
        QTest::newRow("unknown code: unchanged") << mixed << "X" << "B" << QStringList{"A", "A1", "B", "A2", "C"};
        // No module is called 财务 alone, so that node is addressed by a key made from its name, and
        // both modules below it move.
        QTest::newRow("group node without a module")
            << QStringList{"X1=财务:流水", "Y=用户", "X2=财务:分类"} << "MENU:财务" << "Y"
            << QStringList{"Y", "X1", "X2"};
    }

    void move()
    {
        QFETCH(QStringList, modules);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        const GrantData data(modulesOf(modules), {});
        QCOMPARE(codesOf(data.move(from, to)), expected);
    }

    void moveOfHostileNamesIsAPermutation()
    {
        // A code that looks like a group key, empty levels and deep names.
        const QStringList specs{"MENU:X=X:Y", "X=X", "Y=::", "D=a:b:c:d:e:f:g:h", "E=a:b", "F=X:Y:Z"};
        const GrantData data(modulesOf(specs), {});
        const QStringList roots = data.tree().roots();
        // Guards the loops: with fewer than two roots they would not try a real move.
        QVERIFY(roots.size() > 1);
        for (const QString &from : roots) {
            for (const QString &to : roots) {
                QStringList moved = codesOf(data.move(from, to));
                QStringList original = codesOf(data.modules());
                // Both sides are sorted, so the order is ignored and a lost or doubled module is
                // what fails.
                std::sort(moved.begin(), moved.end());
                std::sort(original.begin(), original.end());
                QCOMPARE(moved, original);
            }
        }
    }

    void repliesDropAbsentAndUnlistedGrants()
    {
        const QList<ModuleOption> modules = modulesOf({"A=甲", "B=乙", "C=丙"});
        const QList<ModuleGrant> grants{
            grantOf("1", "ENABLED"),
            grantOf("2", "REVOKED"),
            grantOf("3", "PENDING"),
            grantOf("1", "SUSPENDED", "2026-01-01T00:00:00.000Z"),
            grantOf("99", "ENABLED"),
        };
        // Of the five grants one remains: 2 is revoked, 3 is pending, 99 has no module, and the
        // later grant for 1 replaces the earlier one.
        const GrantData data = GrantData::fromReplies(modules, grants);
        QCOMPARE(data.grants().size(), 1);
        QCOMPARE(data.grantOf(DomainId(QStringLiteral("1")))->entitlementStatus, QStringLiteral("SUSPENDED"));
        QVERIFY(data.grantOf(DomainId(QStringLiteral("1")))->startsAt.has_value());
        QVERIFY(!data.grantOf(DomainId(QStringLiteral("2"))));
        QVERIFY(!data.grantOf(DomainId(QStringLiteral("99"))));
    }

    void byCodeTakesTheLaterModule()
    {
        QList<ModuleOption> modules = modulesOf({"A=甲", "A=乙"});
        const GrantData data(modules, {});
        // Both modules carry the code A, and the lookup gives the second.
        QCOMPARE(data.moduleFor(QStringLiteral("A"))->moduleName, QStringLiteral("乙"));
        QVERIFY(!data.moduleFor(QStringLiteral("B")));
        // Copies share what was built.
        const GrantData copy = data;
        // Addresses are compared, not contents, so a copy that built its own equal tree would
        // fail.
        QCOMPARE(&copy.tree(), &data.tree());
        QVERIFY(copy == data);
    }
};

QTEST_GUILESS_MAIN(GrantDataTest)
#include "tst_grant_data.moc"
