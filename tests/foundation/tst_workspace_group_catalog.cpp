/*
 * Checks how module names such as "group:module" become a two-level workspace menu. menuPath
 * splits a name into segments, the catalog supplies an icon key and colour for known groups, and
 * workspaceMenusFor combines both into group entries with their modules as children. Groups are
 * matched by their exact label, so the trimming done while splitting matters for the lookup.
 */
#include "foundation/ui/material_icons.h"
#include "foundation/ui/workspace_group_catalog.h"

#include <QTest>

using namespace quorvine::foundation;

class WorkspaceGroupCatalogTest : public QObject
{
    Q_OBJECT

private slots:
    void menuPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("group alone") << QStringLiteral("数据分析") << QStringList{"数据分析"};
        // Segments are trimmed one by one, and the doubled colon in the next row leaves an empty
        // segment that is dropped.
        QTest::newRow("blanks around the colon and the ends")
            << QStringLiteral(" 财务收支 : 业务流水 ") << QStringList{"财务收支", "业务流水"};
        QTest::newRow("doubled colon") << QStringLiteral("财务收支::业务流水") << QStringList{"财务收支", "业务流水"};
        QTest::newRow("three segments")
            << QStringLiteral("财务收支:业务管理:业务流水") << QStringList{"财务收支", "业务管理", "业务流水"};
        // The ideographic space U+3000 is trimmed like an ordinary blank.
        QTest::newRow("ideographic blanks") << QStringLiteral("\u3000财务收支\u3000:业务流水")
                                            << QStringList{"财务收支", "业务流水"};
        // Blank input still gives a list of one segment, so the first segment can be read without
        // a check for an empty list.
        QTest::newRow("empty name") << QString() << QStringList{""};
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringList{""};
        // No segment survives, so the whole name (trimmed) is the one segment.
        QTest::newRow("colons and blanks only") << QStringLiteral(" : : ") << QStringList{": :"};
    }

    void menuPath()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, path);
        // Qualified because the slot of the same name hides the free function.
        QCOMPARE(quorvine::foundation::menuPath(name), path);
    }

    void catalogGivesEachKnownGroupItsKeyAndColour_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("iconKey");
        // Colours are written as 0xAARRGGBB, with full alpha in all rows.
        QTest::addColumn<QRgb>("color");
        QTest::newRow("team") << "团队协作" << "team-collaboration" << QRgb(0xFF47FFB8);
        QTest::newRow("task") << "工作任务" << "work-task" << QRgb(0xFF54FF9A);
        QTest::newRow("users") << "用户管理" << "user-management" << QRgb(0xFFF5FF64);
        QTest::newRow("marketing") << "增长营销" << "growth-marketing" << QRgb(0xFFC7D5FF);
        QTest::newRow("analysis") << "数据分析" << "data-analysis" << QRgb(0xFFAAFF82);
        QTest::newRow("finance") << "财务收支" << "finance" << QRgb(0xFFFFF589);
        QTest::newRow("development") << "开发管理" << "dev-management" << QRgb(0xFF82E6FF);
        QTest::newRow("system") << "系统管理" << "system-management" << QRgb(0xFFFFE921);
    }

    void catalogGivesEachKnownGroupItsKeyAndColour()
    {
        QFETCH(QString, label);
        QFETCH(QString, iconKey);
        QFETCH(QRgb, color);
        QCOMPARE(workspaceGroupIcon(label), std::optional<QString>(iconKey));
        const auto group = workspaceGroupFor(label);
        QVERIFY(group);
        QCOMPARE(group->color, color);

        // Builds a menu from a single module in the group, to show that the catalog values reach
        // the group entry.
        const auto menus = workspaceMenusFor({{QStringLiteral("CODE"), label + QStringLiteral(":模块")}});
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0].iconKey, std::optional<QString>(iconKey));
        QCOMPARE(menus[0].color, std::optional<QColor>(QColor::fromRgba(color)));
        // A group with an icon key carries no glyph; the two are alternatives.
        QVERIFY(!menus[0].icon);
    }

    void catalogIsLookedUpByExactLabel()
    {
        // The count matches the rows of the table above, so adding a group to the catalog means
        // updating both.
        QCOMPARE(workspaceGroupCatalog().size(), 8);
        QVERIFY(!workspaceGroupIcon(QStringLiteral("其他")));
        // The lookup does not trim: one leading space is enough to miss a known group.
        QVERIFY(!workspaceGroupIcon(QStringLiteral(" 财务收支")));
        QVERIFY(!workspaceGroupIcon(QString()));
    }

    // The modules arrive as finance, user, finance. The third joins the existing finance group,
    // giving two groups with finance first, and modules keep their order within a group.
    void modulesAreGroupedInTheOrderTheirGroupsFirstOccur()
    {
        const auto menus = workspaceMenusFor({
            {QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW"), QStringLiteral("财务收支:业务管理:业务流水")},
            {QStringLiteral("USER_MANAGEMENT-ORVIK"), QStringLiteral("用户管理:用户列表")},
            {QStringLiteral("FINANCE_MANAGEMENT-OVERVIEW"), QStringLiteral("财务收支:财务概览")},
        });
        QCOMPARE(menus.size(), 2);

        const WorkspaceMenu &finance = menus[0];
        // A group has no module code of its own, so its code is built from the prefix MENU: and
        // its label.
        QCOMPARE(finance.code, QStringLiteral("MENU:财务收支"));
        QCOMPARE(finance.label, QStringLiteral("财务收支"));
        // An empty path marks the group entry; its children carry the full path.
        QVERIFY(finance.menuPath.isEmpty());
        QVERIFY(finance.isGroup());
        QCOMPARE(finance.children.size(), 2);

        const WorkspaceMenu &flows = finance.children[0];
        QCOMPARE(flows.code, QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW"));
        // A child's label is its path without the group, joined again by colons: of three segments
        // the last two remain.
        QCOMPARE(flows.label, QStringLiteral("业务管理:业务流水"));
        // The extra parentheses keep the commas inside the braces from being read as macro
        // arguments.
        QCOMPARE(flows.menuPath, (QStringList{"财务收支", "业务管理", "业务流水"}));
        // Modules get the generic glyph and neither colour nor icon key, even inside a catalogued
        // group.
        QCOMPARE(flows.icon, std::optional<char32_t>(glyphs::widgets));
        QVERIFY(!flows.color);
        QVERIFY(!flows.iconKey);
        QVERIFY(flows.children.isEmpty());
        QVERIFY(!flows.isGroup());
        QCOMPARE(finance.children[1].label, QStringLiteral("财务概览"));

        QCOMPARE(menus[1].code, QStringLiteral("MENU:用户管理"));
        QCOMPARE(menus[1].children.size(), 1);
    }

    // With a single segment nothing is left after removing the group, so the child falls back to
    // the group's label. The module stays a child and does not replace its group.
    void aModuleNamedByItsGroupAloneKeepsThatLabel()
    {
        const auto menus = workspaceMenusFor({{QStringLiteral("DATA_ANALYSIS-ORVIK"), QStringLiteral("数据分析")}});
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0].label, QStringLiteral("数据分析"));
        QCOMPARE(menus[0].children.size(), 1);
        QCOMPARE(menus[0].children[0].label, QStringLiteral("数据分析"));
        QCOMPARE(menus[0].children[0].menuPath, QStringList{"数据分析"});
    }

    // A group missing from the catalog is still shown, with a glyph in place of colour and icon
    // key. A blank name forms such a group too, with an empty label and the bare prefix as its
    // code.
    void uncataloguedGroupsGetTheGenericGlyph_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("unknown group") << QStringLiteral("其他:杂项") << QStringLiteral("其他");
        QTest::newRow("blank name") << QStringLiteral("  ") << QString();
    }

    void uncataloguedGroupsGetTheGenericGlyph()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        const auto menus = workspaceMenusFor({{QStringLiteral("MISC"), name}});
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0].code, QStringLiteral("MENU:") + label);
        QCOMPARE(menus[0].label, label);
        QVERIFY(!menus[0].color);
        QVERIFY(!menus[0].iconKey);
        QCOMPARE(menus[0].icon, std::optional<char32_t>(glyphs::widgets));
    }

    void noModulesGiveNoGroups() { QVERIFY(workspaceMenusFor({}).isEmpty()); }
};

QTEST_GUILESS_MAIN(WorkspaceGroupCatalogTest)
#include "tst_workspace_group_catalog.moc"
