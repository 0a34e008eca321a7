/*
 * Checks ModuleMenuTree, which turns flat key and name pairs into a menu by splitting names at
 * colons, and the ordering of modules by pinyin initial. Cases are written as "key=name" text that
 * modulesOf() splits, and dump() turns the resulting rows into one comparable string. A level
 * without a module of its own becomes a group whose key is "MENU:" plus its path, while a module
 * named exactly like a path takes the group's place. Further tests cover expansion, siblings,
 * subtree walks and very deep names. The ordering tests depend on ICU's Han-Latin transliterator.
 */
#include "foundation/pinyin_converter.h"
#include "tenancy/models/module_menu_tree.h"
#include "tenancy/models/module_order.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;

namespace {

using Modules = QList<QPair<QString, QString>>;

//! "key=name" entries, split at the first "=".
Modules modulesOf(const QStringList &entries)
{
    Modules modules;
    for (const QString &entry : entries) {
        // "MENU:P=Z" gives the key "MENU:P" and the name "Z"; "b=" gives an empty name. An entry
        // without "=" would become both key and name, since left(-1) returns the whole string.
        const qsizetype split = entry.indexOf(QLatin1Char('='));
        modules.append({entry.left(split), entry.mid(split + 1)});
    }
    return modules;
}

// Used as the expanded set, so that visibleRows() has no collapsed node to stop at.
QSet<QString> everyNode(const ModuleMenuTree &tree)
{
    return QSet<QString>(tree.nodes().cbegin(), tree.nodes().cend());
}

//! The rows as "code/depth/label", joined by " | ".
QString dump(const ModuleMenuTree &tree, const QList<MenuRow> &rows)
{
    // Depth counts from 0 at the roots, so "a/1/Q" is module a one level down with the label Q.
    QStringList parts;
    for (const MenuRow &row : rows)
        parts.append(QStringLiteral("%1/%2/%3").arg(row.code).arg(row.depth).arg(tree.label(row.code)));
    return parts.join(QStringLiteral(" | "));
}

//! Every child lists its parent back, and every node is reached exactly once.
void verifyConsistent(const ModuleMenuTree &tree)
{
    // With the whole tree open, a node cut off in a cycle would make the row count too small, and
    // one reached twice would make it too large. A failed check here leaves just this helper, but
    // QTest still marks the running test as failed.
    const QList<MenuRow> rows = tree.visibleRows(everyNode(tree));
    QCOMPARE(rows.size(), tree.nodeCount());
    for (const QString &root : tree.roots())
        QVERIFY(!tree.parent(root));
    for (const MenuRow &row : rows) {
        for (const QString &child : tree.children(row.code))
            QCOMPARE(tree.parent(child), std::optional<QString>(row.code));
    }
}

// deepName(3) is "x:x:x".
QString deepName(int levels)
{
    // One-letter levels: every group key holds its whole path.
    return QStringList(levels, QStringLiteral("x")).join(QLatin1Char(':'));
}

} // namespace

class ModuleMenuTreeTest : public QObject
{
    Q_OBJECT

private slots:
    void builds_data()
    {
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<QString>("tree");

        // No module is named P, so the group gets the made-up key MENU:P and both modules hang
        // below it.
        QTest::newRow("shared group") << QStringList{"a=P:Q", "b=P:R"} << "MENU:P/0/P | a/1/Q | b/1/R";
        // Module a is itself named P and serves as the group, so no MENU:P appears. The next row
        // expects the same tree with the entries swapped.
        QTest::newRow("module names the group") << QStringList{"a=P", "b=P:Q"} << "a/0/P | b/1/Q";
        QTest::newRow("group module listed after its child") << QStringList{"b=P:Q", "a=P"} << "a/0/P | b/1/Q";
        // x reaches Z first through "Z:1", which puts Z ahead of A although y, the module that
        // fills Z, is listed last.
        QTest::newRow("roots by first reach")
            << QStringList{"x=Z:1", "a=A", "y=Z"} << "y/0/Z | x/1/1 | a/0/A";
        // a is the first to hold the path P:Q, so c goes below a. Rows are depth first, hence c
        // comes before b.
        QTest::newRow("identical names are siblings, deeper name under the first")
            << QStringList{"a=P:Q", "b=P:Q", "c=P:Q:R"} << "MENU:P/0/P | a/1/Q | c/2/R | b/1/Q";
        // The group made for a already owns the key MENU:P; the later module with that key changes
        // neither its label nor its place.
        QTest::newRow("first label wins") << QStringList{"a=P:Q", "MENU:P=Z"} << "MENU:P/0/P | a/1/Q";
        // Levels are trimmed and empty ones dropped: " P : Q " becomes P and Q, "P::R" becomes P
        // and R.
        QTest::newRow("blanks, empty and leading levels")
            << QStringList{"a= P : Q ", "b=P::R", "c=:P:S"} << "MENU:P/0/P | a/1/Q | b/1/R | c/1/S";
        // With no usable level left, the module still gets a root row, labelled with its trimmed
        // name: " : : " shows as ": :".
        QTest::newRow("only colons and blanks") << QStringList{"a= : : ", "b="} << "a/0/: : | b/0/";
        QTest::newRow("plain text, no markup") << QStringList{"a=<b>x</b>:y"} << "MENU:<b>x</b>/0/<b>x</b> | a/1/y";
        QTest::newRow("repeated key keeps its first name") << QStringList{"a=P", "a=Q"} << "a/0/P";
        // Hostile keys shaped like group keys.
        QTest::newRow("parent is the node itself") << QStringList{"MENU:X=X:Y"} << "MENU:X/0/X";
        // The path R, S, R would put the node MENU:R below its own child MENU:R:S. It stays a root
        // instead, which avoids a cycle.
        QTest::newRow("parent lies below the node")
            << QStringList{"MENU:R=R:S:R"} << "MENU:R/0/R | MENU:R:S/1/S";
        // The group for A:B gets the same key as the module. The node stays where the group
        // stands, with the label B, and no level C is added.
        QTest::newRow("node reached as its own group from below")
            << QStringList{"MENU:A:B=A:B:C"} << "MENU:A/0/A | MENU:A:B/0/B";
    }

    void builds()
    {
        QFETCH(QStringList, modules);
        QFETCH(QString, tree);
        const ModuleMenuTree built(modulesOf(modules));
        QCOMPARE(dump(built, built.visibleRows(everyNode(built))), tree);
        // Equal text alone does not prove the parent links, so these are checked on the same tree.
        verifyConsistent(built);
    }

    void visibleRowsFollowExpansion_data()
    {
        QTest::addColumn<QStringList>("expanded");
        QTest::addColumn<QString>("rows");

        QTest::newRow("nothing expanded: roots only") << QStringList{} << "MENU:G/0/G | k/0/K";
        QTest::newRow("group of groups shows them collapsed")
            << QStringList{"MENU:G"} << "MENU:G/0/G | MENU:G:H/1/H | b/1/J | k/0/K";
        // A row needs its ancestors open as well: H is marked as expanded, but G above it is
        // closed.
        QTest::newRow("inner group without its parent stays hidden")
            << QStringList{"MENU:G:H"} << "MENU:G/0/G | k/0/K";
        QTest::newRow("both levels")
            << QStringList{"MENU:G", "MENU:G:H"} << "MENU:G/0/G | MENU:G:H/1/H | a/2/I | b/1/J | k/0/K";
        QTest::newRow("unknown keys change nothing") << QStringList{"MENU:Q", "zz"} << "MENU:G/0/G | k/0/K";
    }

    void visibleRowsFollowExpansion()
    {
        QFETCH(QStringList, expanded);
        QFETCH(QString, rows);
        // G holds the group H and module b, H holds module a, and k is a second root.
        const ModuleMenuTree tree(modulesOf({"a=G:H:I", "b=G:J", "k=K"}));
        const QSet<QString> open(expanded.cbegin(), expanded.cend());
        QCOMPARE(dump(tree, tree.visibleRows(open)), rows);
    }

    void siblings_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("siblings");

        QTest::newRow("two roots") << "MENU:G" << "k" << true;
        QTest::newRow("children of one group") << "MENU:G:H" << "b" << true;
        QTest::newRow("a node and itself") << "b" << "b" << false;
        QTest::newRow("different parents") << "a" << "b" << false;
        QTest::newRow("parent and child") << "MENU:G" << "b" << false;
        // Neither key has a parent, so comparing parents alone would call them siblings; both keys
        // must be in the tree.
        QTest::newRow("root and a key not in the tree") << "k" << "missing" << false;
        QTest::newRow("two keys not in the tree") << "x" << "y" << false;
    }

    void siblings()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, siblings);
        const ModuleMenuTree tree(modulesOf({"a=G:H:I", "b=G:J", "k=K"}));
        QCOMPARE(tree.areSiblings(first, second), siblings);
        QCOMPARE(tree.areSiblings(second, first), siblings);
    }

    void subtreeWalksDepthFirst_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("nodes");

        QTest::newRow("leaf") << "a" << QStringList{"a"};
        // c is listed after b in the input but comes before it here, because the walk finishes H
        // before it moves on to b.
        QTest::newRow("root") << "MENU:G" << QStringList{"MENU:G", "MENU:G:H", "a", "c", "b"};
        QTest::newRow("inner group") << "MENU:G:H" << QStringList{"MENU:G:H", "a", "c"};
        // An unknown key yields itself and nothing more, not an empty list.
        QTest::newRow("key not in the tree") << "missing" << QStringList{"missing"};
    }

    void subtreeWalksDepthFirst()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, nodes);
        const ModuleMenuTree tree(modulesOf({"a=G:H:I", "b=G:J", "c=G:H:L"}));
        QCOMPARE(tree.subtreeList(node), nodes);
    }

    void subtreeIsProducedOnDemand()
    {
        const ModuleMenuTree tree(modulesOf({"a=G:H:I", "b=G:J"}));
        // next() hands out one node per call and std::nullopt once the walk is done. Walks are
        // independent: one left half way does not affect another.
        ModuleMenuTree::Subtree walk = tree.subtree(QStringLiteral("MENU:G"));
        QCOMPARE(walk.next(), std::optional<QString>(QStringLiteral("MENU:G")));
        QCOMPARE(walk.next(), std::optional<QString>(QStringLiteral("MENU:G:H")));
        // The caller stops here; a fresh walk starts from the node again.
        QCOMPARE(tree.subtree(QStringLiteral("MENU:G")).next(), std::optional<QString>(QStringLiteral("MENU:G")));
        ModuleMenuTree::Subtree single = tree.subtree(QStringLiteral("missing"));
        QCOMPARE(single.next(), std::optional<QString>(QStringLiteral("missing")));
        QCOMPARE(single.next(), std::nullopt);
    }

    void deepNamesNeitherRecurseNorHang()
    {
        // 5000 levels make 4999 groups plus the module itself, which sits at depth 4999. Code that
        // calls itself once per level could exhaust the stack here.
        const int levels = 5000;
        const ModuleMenuTree tree({{QStringLiteral("deep"), deepName(levels)}});
        QCOMPARE(tree.nodeCount(), levels);
        const QList<MenuRow> rows = tree.visibleRows(everyNode(tree));
        QCOMPARE(rows.size(), levels);
        QCOMPARE(rows.last(), (MenuRow{QStringLiteral("deep"), levels - 1}));
        const QStringList below = tree.subtreeList(tree.roots().first());
        QCOMPARE(below.size(), levels);
        QCOMPARE(below.last(), QStringLiteral("deep"));
        QCOMPARE(tree.parent(QStringLiteral("deep")),
                 std::optional<QString>(QStringLiteral("MENU:") + deepName(levels - 1)));
    }

    // "~" stands for a name without an initial. Its code lies after "Z", so such names can sort
    // behind the letters.
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");

        QTest::newRow("Latin") << "Apple" << "A";
        QTest::newRow("Latin lower case") << "apple" << "A";
        QTest::newRow("Latin with accent") << "Éclair" << "E";
        QTest::newRow("Chinese C") << "产品管理" << "C";
        QTest::newRow("Chinese J") << "计划" << "J";
        QTest::newRow("Chinese Y") << "用户管理" << "Y";
        QTest::newRow("traditional characters") << "資料" << "Z";
        QTest::newRow("leading blanks") << "  用户" << "Y";
        // The first character after leading blanks decides; the Chinese text behind the digit is
        // not searched for a letter.
        QTest::newRow("digit") << "9号仓库" << "~";
        QTest::newRow("symbol") << "#系统" << "~";
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80模块") << "~";
        // Broken UTF-16 counts as a character without an initial; it is not skipped to reach the
        // "a" behind it.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + QStringLiteral("abc") << "~";
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << "~";
        QTest::newRow("empty") << "" << "~";
        QTest::newRow("blank") << "   " << "~";
        QTest::newRow("menu path") << "系统:用户" << "X";
    }

    void initials()
    {
        // Without the transliterator the Chinese rows could not pass, so the missing requirement
        // is reported by name.
        QVERIFY2(PinyinConverter::available(), "ICU has no Han-Latin transliterator");
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(QString(moduleNameInitial(name)), initial);
    }

    void ordersByPinyinInitial_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ordered");

        QTest::newRow("A, C, J, Y, then the digit name")
            << QStringList{"9号仓库", "用户管理", "Apple", "计划", "产品"}
            << QStringList{"Apple", "产品", "计划", "用户管理", "9号仓库"};
        // 周报, Zebra, 资料 and 张三 share the initial Z and stay in input order. Sorting by full pinyin
        // would have put 张三 first.
        QTest::newRow("ties keep their order")
            << QStringList{"周报", "Zebra", "资料", "Alpha", "张三"}
            << QStringList{"Alpha", "周报", "Zebra", "资料", "张三"};
        QTest::newRow("no initials keep their order after the letters")
            << QStringList{"#b", "", "1", "Bravo", "~x"} << QStringList{"Bravo", "#b", "", "1", "~x"};
        QTest::newRow("empty list") << QStringList{} << QStringList{};
    }

    void ordersByPinyinInitial()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, ordered);
        const QList<QString> input(names.cbegin(), names.cend());
        // The second argument tells how to get a name from an item; here the items are the names
        // themselves.
        const QList<QString> result = orderModulesByName(input, [](const QString &name) { return name; });
        QCOMPARE(QStringList(result.cbegin(), result.cend()), ordered);
        // The ordering returns a new list and must leave its input as it was.
        QCOMPARE(QStringList(input.cbegin(), input.cend()), names);
    }

    void converterSpellsEverySyllable()
    {
        // Blanks between the syllables are taken out before the comparison; the Latin letter has
        // to keep its case.
        QCOMPARE(PinyinConverter::toLatin(QStringLiteral("用户A")).remove(QLatin1Char(' ')), QStringLiteral("yonghuA"));
    }
};

QTEST_GUILESS_MAIN(ModuleMenuTreeTest)
#include "tst_module_menu_tree.moc"
