/*
 * Runs the category and icon readers, the code check, category labels and the category tree
 * against small hand-made inputs. The reader tests patch or strip one good JSON record and compare
 * either the fields read or the exact failure text. The tree tests build flat category lists with
 * the helpers below and compare the result as string lists, so order, keys and labels are checked
 * in one step. Sibling order, lost parents, loops and repeated paths each have their own rows, and
 * a chain of ten thousand levels covers depth.
 */
#include "finance/data/finance_category.h"
#include "finance/data/finance_category_tree.h"
#include "finance/data/finance_icon.h"
#include "finance/finance_replies.h"
#include "finance/record_reading.h"

#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

using SortOrders = QHash<DomainId, qint64>;


// The id and parent become decimal text, as DomainId takes text here. Nothing checks that the
// parent exists, which lets rows describe orphans, self parents and loops.
FinanceCategory category(int id, const char *code, std::optional<int> parent = std::nullopt, qint64 sort = 0,
                         const char *name = nullptr)
{
    FinanceCategory made{.id = DomainId(QString::number(id))};
    if (parent)
        made.parentId = DomainId(QString::number(*parent));
    made.code = QString::fromUtf8(code);
    // A null name falls back to the code, while an empty string stays an empty name. The "empty
    // label" row depends on that difference.
    made.name = QString::fromUtf8(name ? name : code);
    made.sort = sort;
    return made;
}

// Keeps the input order, so comparing the result also checks how the categories were sorted.
QStringList codesOf(const QList<FinanceCategory> &categories)
{
    QStringList codes;
    for (const FinanceCategory &each : categories)
        codes.append(each.code);
    return codes;
}

// Joins key and label as "key=label", for example "A=收入 / 工资（A）", so that one list comparison
// covers sequence, key and path.
QStringList describe(const QList<FinanceCategoryOption> &options)
{
    QStringList entries;
    for (const FinanceCategoryOption &option : options)
        entries.append(option.key + QLatin1Char('=') + option.label);
    return entries;
}

// A chain 1 <- 2 <- ... <- count, each the child of the one before.
QList<FinanceCategory> chain(int count)
{
    QList<FinanceCategory> categories;
    for (int i = 1; i <= count; ++i) {
        // One-character labels keep the ten thousand growing paths small.
        FinanceCategory link = category(i, "C", i == 1 ? std::nullopt : std::optional<int>(i - 1), 0, ".");
        // The code is set after the call because category() takes a C string. Link 3 ends up with
        // id 3, parent 2, code "C3" and the name ".".
        link.code = QStringLiteral("C") + QString::number(i);
        categories.append(link);
    }
    return categories;
}

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for every
// row added there.
class FinanceCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void categoryReader_data()
    {
        // The shared record columns must be added before code and sort: Qt Test matches streamed
        // values to columns by position, and the row lambda streams patch, removed and failure
        // first.
        addRecordColumns();
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("sort");
        // Code and sort have defaults because failing rows need neither: categoryReader() returns
        // before it compares them.
        auto row = [](const char *name, const char *patch, const QStringList &removed, const QString &failure,
                      const char *code = "", qint64 sort = 0) {
            QTest::newRow(name) << QByteArray(patch) << removed << failure << QString::fromUtf8(code) << sort;
        };
        row("complete", "", {}, {}, "SALARY", 3);
        row("code absent takes the name", "", {"code"}, {}, "工资", 3);
        row("code null takes the name", R"({"code":null})", {}, {}, "工资", 3);
        // An absent sort reads as 0, but a null one is an error, as the "sort null" row further
        // down shows.
        row("sort absent is zero", "", {"sort"}, {}, "SALARY", 0);
        row("negative sort", R"({"sort":-4})", {}, {}, "SALARY", -4);
        row("top level", R"({"parent_id":null})", {}, {}, "SALARY", 3);
        row("id absent", "", {"id"}, idNotText);
        row("id null", R"({"id":null})", {}, idNotText);
        row("id number", R"({"id":1})", {}, idNotText);
        row("id with leading zero", R"({"id":"01"})", {}, badId);
        // This is 2^63, one more than the largest signed 64-bit value, 9223372036854775807.
        row("id beyond long", R"({"id":"9223372036854775808"})", {}, badId);
        row("parent number", R"({"parent_id":7})", {}, idNotText);
        row("parent zero", R"({"parent_id":"0"})", {}, badId);
        row("icon negative", R"({"icon_asset_id":"-9"})", {}, badId);
        row("code number", R"({"code":5})", {}, QStringLiteral("接口字段 code 必须为字符串"));
        row("name absent", "", {"name"}, QStringLiteral("接口字段 name 必须为字符串"));
        // With both fields gone the failure names the name field: the code falls back to the name,
        // so its own absence is no error.
        row("name and code absent", "", {"name", "code"}, QStringLiteral("接口字段 name 必须为字符串"));
        row("name null", R"({"name":null})", {}, QStringLiteral("接口字段 name 必须为字符串"));
        row("sort null", R"({"sort":null})", {}, QStringLiteral("接口字段 sort 必须为整数"));
        // A whole value written as a real is still refused; the number has to be an integer in the
        // JSON itself.
        row("sort real", R"({"sort":1.0})", {}, QStringLiteral("接口字段 sort 必须为整数"));
        row("sort text", R"({"sort":"1"})", {}, QStringLiteral("接口字段 sort 必须为整数"));
    }

    void categoryReader()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, removed);
        QFETCH(QString, failure);
        QFETCH(QString, code);
        QFETCH(qint64, sort);
        const Json record = patchedRecord(categoryFixture(), patch, removed);
        // Optional, so that it stays empty when fromJson throws. It may be dereferenced only after
        // the failure check below has let the row through.
        std::optional<FinanceCategory> read;
        // Rows that should succeed expect an empty failure text, so one comparison covers both
        // outcomes.
        QCOMPARE(formatFailureOf([&] { read = FinanceCategory::fromJson(record); }), failure);
        if (!failure.isEmpty())
            return;
        QCOMPARE(read->id.value(), QStringLiteral("1"));
        QCOMPARE(read->name, QStringLiteral("工资"));
        QCOMPARE(read->code, code);
        QCOMPARE(read->sort, sort);
        QCOMPARE(read->iconAssetId, std::optional<DomainId>(DomainId(QStringLiteral("9"))));
        // Only the "top level" row makes the parent null. No row removes the key, which this
        // lookup on a const record needs to be present.
        QCOMPARE(read->parentId.has_value(), !record["parent_id"].is_null());
    }

    void validCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("system code") << QStringLiteral("ORVIK_USER_PAYMENT") << true;
        QTest::newRow("one letter") << QStringLiteral("A") << true;
        QTest::newRow("underscore only") << QStringLiteral("_") << true;
        // This row and the next fix the length limit from both sides: 120 characters pass and 121
        // do not.
        QTest::newRow("120 characters") << QString(120, QLatin1Char('A')) << true;
        QTest::newRow("121 characters") << QString(121, QLatin1Char('A')) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("lower case") << QStringLiteral("Salary") << false;
        QTest::newRow("digit") << QStringLiteral("A1") << false;
        QTest::newRow("blank") << QStringLiteral("A B") << false;
        // A full-width A is an upper-case letter in Unicode, yet only the ASCII letters count.
        QTest::newRow("full-width letter") << QStringLiteral("Ａ") << false;
    }

    void validCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(FinanceCategory::validCode(code), valid);
    }

    // The helper sets the name to the code when none is given. In that case DEVELOP and ORVIK show
    // a fixed label, whereas a name that differs from the code, such as 研发, is shown as it is.
    void labelOfCategory()
    {
        QCOMPARE(category(1, "DEVELOP").label(), QStringLiteral("公司内部"));
        QCOMPARE(category(1, "ORVIK").label(), QStringLiteral("Orvik"));
        QCOMPARE(category(1, "DEVELOP", std::nullopt, 0, "研发").label(), QStringLiteral("研发"));
    }

    // Categories 1 and 2 share the code X. The index by id keeps both, but the index by code, the
    // roots and the options hold X once, with the later name 后.
    void indexesKeepTheLaterCode()
    {
        const FinanceCategoryTree tree({category(1, "X", std::nullopt, 0, "先"), category(2, "X", std::nullopt, 0, "后"),
                                        category(3, "Y")});
        QCOMPARE(tree.byCode().size(), 2);
        QCOMPARE(tree.byCode().constFind(QStringLiteral("X"))->name, QStringLiteral("后"));
        QCOMPARE(tree.byId().size(), 3);
        QCOMPARE(tree.byId().constFind(DomainId(QStringLiteral("1")))->name, QStringLiteral("先"));
        QCOMPARE(codesOf(tree.childrenByParent().roots), (QStringList{"X", "Y"}));
        QCOMPARE(describe(tree.options()), (QStringList{"X=后", "Y=Y"}));
    }

    void childrenOrder_data()
    {
        QTest::addColumn<QList<FinanceCategory>>("categories");
        QTest::addColumn<SortOrders>("sortOrders");
        QTest::addColumn<QStringList>("roots");
        QTest::addColumn<QStringList>("childrenOfOne");

        // Under parent 1, B has sort 2 while C and A tie at 1. The tie is settled by code, which
        // gives A, C, B.
        const QList<FinanceCategory> siblings{category(1, "P"), category(2, "B", 1, 2), category(3, "C", 1, 1),
                                              category(4, "A", 1, 1)};
        QTest::newRow("position then code") << siblings << SortOrders() << QStringList{"P"}
                                            << QStringList{"A", "C", "B"};
        // The override replaces the sort of category 2 alone, from 2 to 0. A and C keep their own
        // 1 and follow it.
        QTest::newRow("override puts B first")
            << siblings << SortOrders{{DomainId(QStringLiteral("2")), 0}} << QStringList{"P"}
            << QStringList{"B", "A", "C"};
        // With equal sorts the UTF-16 values decide: Z is 0x5A, the underscore 0x5F and b 0x62. A
        // locale-aware comparison could put b before Z.
        QTest::newRow("code units, not locale") << QList<FinanceCategory>{category(1, "P"), category(2, "b", 1),
                                                                          category(3, "Z", 1), category(4, "_", 1)}
                                                << SortOrders() << QStringList{"P"}
                                                << QStringList{"Z", "_", "b"};
        // Parent 99 is not in the list, so ORPHAN is sorted among the roots, where its 1 comes
        // before the 5 of P.
        QTest::newRow("missing parent goes to the top")
            << QList<FinanceCategory>{category(1, "P", std::nullopt, 5), category(2, "ORPHAN", 99, 1)}
            << SortOrders() << QStringList{"ORPHAN", "P"} << QStringList();
        // SELF must not show up below itself as well, hence the empty list for the children of 1.
        QTest::newRow("self parent goes to the top")
            << QList<FinanceCategory>{category(1, "SELF", 1), category(2, "TOP")} << SortOrders()
            << QStringList{"SELF", "TOP"} << QStringList();
        // 1 -> 2 -> 3 -> 1 with a child 4 of 3: the loop is cut at its first
        // category in display order (the sort puts 2 first), not at 1.
        QTest::newRow("loop cut at its first category")
            << QList<FinanceCategory>{category(1, "L1", 3, 5), category(2, "L2", 1, 1), category(3, "L3", 2, 9),
                                      category(4, "LEAF", 3), category(5, "TOP", std::nullopt, 3)}
            << SortOrders() << QStringList{"L2", "TOP"} << QStringList();
        // Sort 0 now makes L1 the first of the loop, so the cut falls there. L2 keeps its parent 1
        // and shows as its child, unlike in the row above where L2 was the root.
        QTest::newRow("an override moves the cut")
            << QList<FinanceCategory>{category(1, "L1", 3, 5), category(2, "L2", 1, 1), category(3, "L3", 2, 9)}
            << SortOrders{{DomainId(QStringLiteral("1")), 0}} << QStringList{"L1"} << QStringList{"L2"};
    }

    void childrenOrder()
    {
        QFETCH(QList<FinanceCategory>, categories);
        QFETCH(SortOrders, sortOrders);
        QFETCH(QStringList, roots);
        QFETCH(QStringList, childrenOfOne);
        // The tree is a temporary that is gone after this statement, so the children must stand on
        // their own.
        const FinanceCategoryChildren children = FinanceCategoryTree(categories).childrenByParent(sortOrders);
        QCOMPARE(codesOf(children.roots), roots);
        QCOMPARE(codesOf(children.of(DomainId(QStringLiteral("1")))), childrenOfOne);
        // Asking for the children of no parent gives the roots.
        QCOMPARE(codesOf(children.of(std::nullopt)), roots);
        // Parents without children have no entry.
        for (auto it = children.byParent.cbegin(); it != children.byParent.cend(); ++it)
            QVERIFY(!it->isEmpty());
    }

    void options_data()
    {
        QTest::addColumn<QList<FinanceCategory>>("categories");
        QTest::addColumn<std::optional<DomainId>>("excluded");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("byCode");
        QTest::addColumn<QStringList>("byId");

        // A typed empty value, since the streamed type has to match the column's
        // std::optional<DomainId>; a bare std::nullopt would not.
        const std::optional<DomainId> none;
        // Both top categories are named 收入 and both children 工资, so every path here occurs twice.
        const QList<FinanceCategory> twins{category(1, "P1", std::nullopt, 1, "收入"), category(2, "A", 1, 0, "工资"),
                                           category(3, "P2", std::nullopt, 2, "收入"), category(4, "B", 3, 0, "工资")};
        // The code is added to the finished label only. Child A reads 收入 / 工资（A）, without P1
        // inside its path. The suffix is the code even where the option's key is the id.
        QTest::newRow("repeated paths gain their codes")
            << twins << none << QStringLiteral(" / ")
            << QStringList{"P1=收入（P1）", "A=收入 / 工资（A）", "P2=收入（P2）", "B=收入 / 工资（B）"}
            << QStringList{"1=收入（P1）", "2=收入 / 工资（A）", "3=收入（P2）", "4=收入 / 工资（B）"};

        const QList<FinanceCategory> nested{category(1, "INCOME", std::nullopt, 0, "收入"),
                                            category(2, "SALARY", 1, 0, "工资"),
                                            category(3, "BONUS", 2, 0, "奖金"),
                                            category(4, "RENT", 1, 1, "房租"),
                                            category(5, "DEVELOP", std::nullopt, 1)};
        // BONUS comes before RENT because the whole branch of SALARY is finished before its next
        // sibling. DEVELOP has no name of its own and shows its fixed label.
        QTest::newRow("depth first with labels")
            << nested << none << QStringLiteral(" > ")
            << QStringList{"INCOME=收入", "SALARY=收入 > 工资", "BONUS=收入 > 工资 > 奖金", "RENT=收入 > 房租",
                           "DEVELOP=公司内部"}
            << QStringList{"1=收入", "2=收入 > 工资", "3=收入 > 工资 > 奖金", "4=收入 > 房租", "5=公司内部"};
        // Excluding category 2 also drops BONUS, which lies below it.
        QTest::newRow("excluded branch")
            << nested << std::optional<DomainId>(DomainId(QStringLiteral("2"))) << QStringLiteral(" / ")
            << QStringList{"INCOME=收入", "RENT=收入 / 房租", "DEVELOP=公司内部"}
            << QStringList{"1=收入", "4=收入 / 房租", "5=公司内部"};
        QTest::newRow("missing parent is a top-level path")
            << QList<FinanceCategory>{category(1, "ORPHAN", 42, 0, "孤儿")} << none << QStringLiteral(" / ")
            << QStringList{"ORPHAN=孤儿"} << QStringList{"1=孤儿"};
        // LOOP_A sorts before LOOP_B and becomes the head of their loop. The heads of cut loops
        // then take their place among the true roots by code: LOOP_A, SELF, TOP.
        QTest::newRow("loops are cut, nothing is lost")
            << QList<FinanceCategory>{category(1, "TOP"), category(2, "LOOP_A", 3), category(3, "LOOP_B", 2),
                                      category(4, "SELF", 4), category(5, "UNDER", 3)}
            << none << QStringLiteral(" / ")
            << QStringList{"LOOP_A=LOOP_A", "LOOP_B=LOOP_A / LOOP_B", "UNDER=LOOP_A / LOOP_B / UNDER", "SELF=SELF",
                           "TOP=TOP"}
            << QStringList{"2=LOOP_A", "3=LOOP_A / LOOP_B", "5=LOOP_A / LOOP_B / UNDER", "4=SELF", "1=TOP"};
        // The leaf sorts first but is no part of the loop: it stays below it.
        QTest::newRow("a leaf below a loop stays below it")
            << QList<FinanceCategory>{category(1, "A", 2, 2), category(2, "B", 1, 3), category(3, "Z", 2, 0)}
            << none << QStringLiteral(" / ") << QStringList{"A=A", "B=A / B", "Z=A / B / Z"}
            << QStringList{"1=A", "2=A / B", "3=A / B / Z"};
        // LOOP_A is the root after the cut, so excluding it takes LOOP_B along. LOOP_B must not
        // come back as a root of its own.
        QTest::newRow("excluding a cut loop's head")
            << QList<FinanceCategory>{category(1, "TOP"), category(2, "LOOP_A", 3), category(3, "LOOP_B", 2)}
            << std::optional<DomainId>(DomainId(QStringLiteral("2"))) << QStringLiteral(" / ")
            << QStringList{"TOP=TOP"} << QStringList{"1=TOP"};
        // Empty labels still make paths below them.
        QTest::newRow("empty label") << QList<FinanceCategory>{category(1, "E", std::nullopt, 0, ""),
                                                               category(2, "CHILD", 1, 0, "子")}
                                     << none << QStringLiteral("/") << QStringList{"E=", "CHILD=/子"}
                                     << QStringList{"1=", "2=/子"};
    }

    void options()
    {
        QFETCH(QList<FinanceCategory>, categories);
        QFETCH(std::optional<DomainId>, excluded);
        QFETCH(QString, separator);
        QFETCH(QStringList, byCode);
        QFETCH(QStringList, byId);
        const FinanceCategoryTree tree(categories);
        // Both calls have to give the same paths in the same order and differ only in the key.
        QCOMPARE(describe(tree.options(excluded, separator)), byCode);
        QCOMPARE(describe(tree.optionsById(excluded, separator)), byId);
    }

    void defaultSeparator()
    {
        const FinanceCategoryTree tree({category(1, "A", std::nullopt, 0, "甲"), category(2, "B", 1, 0, "乙")});
        QCOMPARE(describe(tree.optionsById()), (QStringList{"1=甲", "2=甲 / 乙"}));
    }

    void deepChainAndLongLoop()
    {
        // Ten thousand levels: a recursive walk would run off the stack under
        // the sanitizers.
        const FinanceCategoryTree deep(chain(10000));
        // Without a separator the label at level n is exactly n dots. That is already about 50
        // million characters over the ten thousand labels.
        const QList<FinanceCategoryOption> options = deep.options(std::nullopt, QString());
        QCOMPARE(options.size(), 10000);
        QCOMPARE(options.first().key, QStringLiteral("C1"));
        QCOMPARE(options.first().label, QStringLiteral("."));
        QCOMPARE(options.last().key, QStringLiteral("C10000"));
        QCOMPARE(options.last().label, QString(10000, QLatin1Char('.')));
        QCOMPARE(deep.childrenByParent().roots.size(), 1);
        // Category 2 carries the rest of the chain, so excluding it leaves C1 alone.
        QCOMPARE(deep.optionsById(DomainId(QStringLiteral("2")), QString()).size(), 1);

        // The same chain closed into a ring is cut at its first code, C1, and
        // reads as the open chain.
        QList<FinanceCategory> ring = chain(10000);
        // Giving the first link the last one as its parent closes the ring. No category is without
        // a parent now.
        ring.first().parentId = DomainId(QStringLiteral("10000"));
        const FinanceCategoryTree closed(ring);
        QCOMPARE(codesOf(closed.childrenByParent().roots), QStringList{"C1"});
        QCOMPARE(describe(closed.options(std::nullopt, QString())), describe(options));
        QCOMPARE(closed.optionsById(std::nullopt, QString()).size(), 10000);
        // C1 names C10000 as its parent, but the cut makes it a root, so it must not be listed as
        // a child too.
        QVERIFY(!closed.childrenByParent().of(DomainId(QStringLiteral("10000"))).size());
    }

    void iconReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        recordRow("id absent", "", {"id"}, idNotText);
        recordRow("id number", R"({"id":5})", {}, idNotText);
        recordRow("id bad", R"({"id":"x"})", {}, badId);
        recordRow("url absent", "", {"url"}, QStringLiteral("接口字段 url 必须为字符串"));
        recordRow("url null", R"({"url":null})", {}, QStringLiteral("接口字段 url 必须为字符串"));
    }

    void iconReader()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, removed);
        QFETCH(QString, failure);
        // The address has no scheme and is expected back unchanged: the reader keeps the text as
        // it came.
        const Json record = patchedRecord(Json::parse(R"({"id":"31","url":"cdn.test/i.png"})"), patch, removed);
        std::optional<FinanceIcon> read;
        QCOMPARE(formatFailureOf([&] { read = FinanceIcon::fromJson(record); }), failure);
        if (failure.isEmpty())
            QCOMPARE(*read, (FinanceIcon{DomainId(QStringLiteral("31")), QStringLiteral("cdn.test/i.png")}));
    }
};

// Starts a QCoreApplication without a GUI, so tests added here cannot use widgets.
QTEST_GUILESS_MAIN(FinanceCatalogueTest)
#include "tst_catalogue.moc"
