/*
 * Tests the flow filter dialog from opening to its returned result, and for some rules the
 * selection and grouping code beneath it. DialogFixture opens the dialog in a test window, drives
 * it through widget keys and collects the result in a coroutine. The dialog's category tree and
 * account list come from two file-wide optionals, where an empty optional makes the loader throw;
 * init refills both, and a test that needs other data must set them before it builds the fixture.
 * FlowFilterSelection is also tested without a dialog for normalising, parent loops and large
 * trees.
 */
#include "finance/data/finance_category.h"
#include "finance/data/finance_category_tree.h"
#include "finance/ui/flows/filter/filter_check.h"
#include "finance/ui/flows/filter/filter_group.h"
#include "finance/ui/flows/filter/filter_section.h"
#include "finance/ui/flows/filter/flow_filter_dialog.h"
#include "finance/ui/flows/filter/flow_filter_selection.h"
#include "finance/ui/show_finance_dialog.h"
#include "finance/finance_replies.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/panels/collapsible_section.h"
#include "foundation/components/toggles/model_check_box.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"

#include <QLabel>
#include <QTest>

#include <optional>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// A null parent makes a top category. The sort value is the id read as a number, so siblings with
// higher ids sort later.
FinanceCategory category(const char *id, const char *parent, const char *name)
{
    FinanceCategory made{.id = DomainId(QString::fromLatin1(id))};
    if (parent)
        made.parentId = DomainId(QString::fromLatin1(parent));
    made.code = QStringLiteral("C") + QString::fromLatin1(id);
    made.name = QString::fromUtf8(name);
    made.sort = QString::fromLatin1(id).toLongLong();
    return made;
}

//! 办公 (10) holding 纸张 (11), and 设备 (12) holding 电脑 (13); 差旅 (20) alone.
FinanceCategoryTree officeTree()
{
    return FinanceCategoryTree({category("10", nullptr, "办公"), category("11", "10", "纸张"),
                                category("12", "10", "设备"), category("13", "12", "电脑"),
                                category("20", nullptr, "差旅")});
}

// What the two loaders serve. No value means the request fails, which differs from an empty tree
// or list that loads successfully.
std::optional<FinanceCategoryTree> servedTree;
std::optional<QList<FinanceChannelFilterOption>> servedAccounts;

// As a coroutine it does not throw at the caller: the failure is kept in the task and surfaces
// when the dialog awaits it.
QCoro::Task<FinanceCategoryTree> serveTree()
{
    if (!servedTree)
        throw ApiFailure(QStringLiteral("分类接口失败"));
    co_return *servedTree;
}

QCoro::Task<QList<FinanceChannelFilterOption>> serveAccounts()
{
    if (!servedAccounts)
        throw ApiFailure(QStringLiteral("账号接口失败"));
    co_return *servedAccounts;
}

FinanceChannelFilterOption option(const char *key, const char *channel, const char *party)
{
    return FinanceChannelFilterOption::fromJson(filterOptionJson(key, channel, party, "6222"));
}

// Keeps the order, so comparisons with the result check the order of selection as well as the
// members.
QList<QString> ids(const QList<DomainId> &values)
{
    QList<QString> out;
    for (const DomainId &value : values)
        out.append(value.value());
    return out;
}

//! The dialog opened through `showFinanceDialog` over `query`; the result
//! lands in `result` once it closes.
struct DialogFixture
{
    ScreenWindow window;
    FlowFilterDialog *dialog = nullptr;
    bool closed = false;
    std::optional<FlowFilterResult> result;

    explicit DialogFixture(FinanceQuery query = {})
    {
        // The lambdas read the served values when the dialog asks for them, not when a test
        // declares its data.
        dialog = new FlowFilterDialog(query, [] { return serveTree(); }, [] { return serveAccounts(); });
        // The constructor cannot await, so the waiting runs detached while the test goes on
        // clicking.
        detach(wait(this, dialog), "filter dialog test");
        QTRY_VERIFY(dialog->isVisible());
    }

    // A static coroutine taking pointers: its parameters are copied into the coroutine frame and
    // remain valid after the constructor's call returns. It writes through `self`, and sets
    // `closed` last so that `result` is already final when a test sees it.
    static QCoro::Task<> wait(DialogFixture *self, FlowFilterDialog *dialog)
    {
        auto showing = showFinanceDialog<FlowFilterResult>(self->window.home, dialog);
        self->result = co_await std::move(showing);
        self->closed = true;
    }

    void click(const QString &key) { clickKey(window, key); }
    ModelCheckBox *box(const QString &key) const { return window.find<ModelCheckBox>(key); }
    FlowFilterResult apply()
    {
        click(QStringLiteral("finance-filter-apply"));
        // On failure QTRY_VERIFY executes a plain `return;`, which would not compile in a function
        // returning a value, so it sits in a lambda of its own.
        [&] { QTRY_VERIFY(closed); }();
        // A dialog that closes without a result reads as an empty one here; tests that care about
        // the difference look at `result` itself.
        return result.value_or(FlowFilterResult{});
    }
};

} // namespace

class FlowFilterTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so a loader switched to
    // failing in one test does not affect the next.
    void init()
    {
        servedTree = officeTree();
        servedAccounts = QList<FinanceChannelFilterOption>{};
    }

    // Applying at once gives a result equal to a default one, and with nothing selected the clear
    // button stays hidden.
    void openingWithoutFiltersAppliesNone()
    {
        DialogFixture f;
        QTRY_VERIFY(f.dialog->categorySection()->content());
        QCOMPARE(f.dialog->categorySection()->titleText(), QStringLiteral("项目分类（全部）"));
        QCOMPARE(f.dialog->accountSection()->titleText(), QStringLiteral("渠道账号（全部）"));
        QVERIFY(!visibleByKey(f.window.root.get(), QStringLiteral("finance-filter-category-clear")));
        QCOMPARE(f.apply(), FlowFilterResult{});
    }

    // The category ticked first must be lost. Closing leaves `result` without a value, which
    // callers can tell from applying an empty selection.
    void theCloseButtonReturnsNothing()
    {
        DialogFixture f;
        f.click(QStringLiteral("finance-filter-category-20"));
        auto *close = byKey<QAbstractButton>(f.dialog, QStringLiteral("app-dialog-close"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(f.closed);
        QVERIFY(!f.result);
    }

    void childrenTickTheirParent_data()
    {
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("labels");
        // No value stands for the partly ticked state, true for ticked and false for unticked.
        QTest::addColumn<std::optional<bool>>("groupState");

        // 电脑 alone completes 设备 although 纸张, visited first, is not ticked.
        QTest::newRow("deep child") << QStringList{"13"} << QStringList{"13", "12"} << QStringList{"设备"}
                                    << std::optional<bool>();
        QTest::newRow("one of two") << QStringList{"11"} << QStringList{"11"} << QStringList{"纸张"}
                                    << std::optional<bool>();
        // Parents are appended after the tick that completes them, nearest first: 11, then 13,
        // which completes 12, which in turn completes 10. A completed category stands for its
        // branch in the labels, so just 办公 is left.
        QTest::newRow("every child") << QStringList{"11", "13"} << QStringList{"11", "13", "12", "10"}
                                     << QStringList{"办公"} << std::optional<bool>(true);
        // The second tick undoes the first, so the group returns to unticked and not to partly
        // ticked.
        QTest::newRow("ticked and unticked") << QStringList{"11", "11"} << QStringList{} << QStringList{}
                                             << std::optional<bool>(false);
    }

    void childrenTickTheirParent()
    {
        QFETCH(QStringList, ticks);
        DialogFixture f;
        QTRY_VERIFY(f.box(QStringLiteral("finance-filter-category-10")));
        // Groups start collapsed and build their children when opened.
        QVERIFY(!f.window.find(QStringLiteral("finance-filter-category-11")));
        // The order is fixed: the row of 12 is built when 10 opens, and the row of 13 when 12
        // opens.
        f.click(QStringLiteral("finance-filter-category-10-expand"));
        f.click(QStringLiteral("finance-filter-category-12-expand"));
        for (const QString &tick : ticks)
            f.click(QStringLiteral("finance-filter-category-") + tick);
        // QTEST compares with the named column of the current data row. The selection and the
        // group's state are read before apply() closes the dialog.
        QTEST(ids(f.dialog->selection().selectedIds()), "selected");
        QTEST(f.box(QStringLiteral("finance-filter-category-10"))->state(), "groupState");
        QTEST(f.apply().categoryLabels, "labels");
    }

    // Pressing a partly ticked group completes it instead of clearing it. The count of 4 is 10,
    // 11, 12 and 13, although 12 was never expanded, so the branch comes from the tree and not
    // from the boxes built so far.
    void pressingAGroupBoxSelectsOrClearsItsBranch()
    {
        DialogFixture f;
        QTRY_VERIFY(f.box(QStringLiteral("finance-filter-category-10")));
        f.click(QStringLiteral("finance-filter-category-10-expand"));
        f.click(QStringLiteral("finance-filter-category-11"));
        QCOMPARE(f.box(QStringLiteral("finance-filter-category-10"))->state(), std::nullopt);
        f.click(QStringLiteral("finance-filter-category-10"));
        QCOMPARE(f.box(QStringLiteral("finance-filter-category-10"))->state(), std::optional<bool>(true));
        QCOMPARE(f.dialog->selection().categoryCount(), 4);
        f.click(QStringLiteral("finance-filter-category-10"));
        QCOMPARE(f.box(QStringLiteral("finance-filter-category-10"))->state(), std::optional<bool>(false));
        QCOMPARE(f.dialog->selection().categoryCount(), 0);
    }

    // Uncategorized counts as one in the title and has a label, but it travels as a flag of its
    // own and adds no id.
    void uncategorizedAloneIsOneChoice()
    {
        DialogFixture f;
        QTRY_VERIFY(f.window.find(QStringLiteral("finance-filter-category-none")));
        f.click(QStringLiteral("finance-filter-category-none"));
        QCOMPARE(f.dialog->categorySection()->titleText(), QStringLiteral("项目分类（已选 1）"));
        QVERIFY(visibleByKey(f.window.root.get(), QStringLiteral("finance-filter-category-clear")));
        const FlowFilterResult result = f.apply();
        QCOMPARE(result.categoryLabels, QStringList{QStringLiteral("未分类")});
        QVERIFY(result.uncategorized);
        QVERIFY(result.categoryIds.isEmpty());
    }

    void aFailedTreeKeepsTheOpeningSelection_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("labels");

        QTest::newRow("kept") << false << QStringList{"11"} << QStringList{"纸张"};
        QTest::newRow("cleared") << true << QStringList{} << QStringList{};
    }

    // Without a tree, names cannot be looked up, so the ids and labels of the opening query are
    // passed through. Clearing must work in this state too.
    void aFailedTreeKeepsTheOpeningSelection()
    {
        QFETCH(bool, clear);
        servedTree.reset();
        FinanceQuery query;
        query.categoryIds = {DomainId(QStringLiteral("11"))};
        query.categoryLabels = {QStringLiteral("纸张")};
        DialogFixture f(query);
        QTRY_VERIFY(visibleByKey(f.window.root.get(), QStringLiteral("finance-filter-category-clear")));
        QTRY_VERIFY(!f.dialog->selection().hasTree());
        bool errorShown = false;
        // The section may hold several error texts, so the loop looks for one that has the
        // expected message and is not hidden within the dialog.
        for (InputErrorText *error : f.dialog->categorySection()->findChildren<InputErrorText *>()) {
            if (error->isVisibleTo(f.dialog) && error->text() == FlowFilterDialog::categoryFailed)
                errorShown = true;
        }
        QVERIFY(errorShown);
        if (clear)
            f.click(QStringLiteral("finance-filter-category-clear"));
        const FlowFilterResult result = f.apply();
        QTEST(ids(result.categoryIds), "ids");
        QTEST(result.categoryLabels, "labels");
    }

    // Account 5 is missing from the served list, yet it stays selected: the section says that
    // there are no accounts while its title still counts one, and applying returns it.
    void accountsNoLongerOfferedStillCount()
    {
        servedAccounts = QList<FinanceChannelFilterOption>{};
        FinanceQuery query;
        query.channelAccounts = {option("ACCOUNT:5", "BANK", "旧账户")};
        DialogFixture f(query);
        QTRY_VERIFY(visibleByKey(f.window.root.get(), QStringLiteral("finance-filter-account-none")));
        QCOMPARE(f.window.find<QLabel>(QStringLiteral("finance-filter-account-none"))->text(),
                 QStringLiteral("暂无渠道账号"));
        QCOMPARE(f.dialog->accountSection()->titleText(), QStringLiteral("渠道账号（已选 1）"));
        const FlowFilterResult result = f.apply();
        QCOMPARE(result.channelAccounts.size(), 1);
        QCOMPARE(result.channelAccounts.first().accountKey, QStringLiteral("ACCOUNT:5"));
    }

    void channelGroupsFollowTheFirstOccurrenceOfTheirType()
    {
        const QList<FinanceChannelFilterOption> options = {option("A", "ALIPAY", "甲"), option("B", "BANK", "乙"),
                                                           option("C", "ALIPAY", "丙"), option("A", "ALIPAY", "重复")};
        // Four options give two groups, [A, C] and [B]. ALIPAY comes first because A does, and the
        // second A is dropped as a duplicate key.
        const QList<QList<FinanceChannelFilterOption>> groups = groupedByChannel(options);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).size(), 2);
        QCOMPARE(groups.at(0).at(0).accountKey, QStringLiteral("A"));
        QCOMPARE(groups.at(0).at(1).accountKey, QStringLiteral("C"));
        QCOMPARE(groups.at(1).at(0).accountKey, QStringLiteral("B"));

        servedAccounts = options;
        DialogFixture f;
        QTRY_VERIFY(f.box(QStringLiteral("finance-filter-channel-ALIPAY")));
        // The box of a channel selects its accounts without the group being opened, whereas B can
        // be clicked only after its group has been expanded.
        f.click(QStringLiteral("finance-filter-channel-ALIPAY"));
        QCOMPARE(f.dialog->selection().accountCount(), 2);
        f.click(QStringLiteral("finance-filter-channel-BANK-expand"));
        f.click(QStringLiteral("finance-filter-account-B"));
        const FlowFilterResult result = f.apply();
        QStringList keys;
        for (const FinanceChannelFilterOption &chosen : result.channelAccounts)
            keys.append(chosen.accountKey);
        // The order is A, C, B and not the served A, B, C.
        QCOMPARE(keys, (QStringList{"A", "C", "B"}));
    }

    void theSelectionFromTheQueryIsNormalisedOnlyAtTheFirstChange()
    {
        FinanceQuery query;
        // 10 without its children: kept as it came until a change.
        query.categoryIds = {DomainId(QStringLiteral("10"))};
        FlowFilterSelection selection(query);
        selection.setTree(officeTree());
        QCOMPARE(ids(selection.selectedIds()), QStringList{"10"});
        // The first change applies the rule that a parent is selected only with its children: 10
        // has neither 11 nor 12 and drops out, leaving 20. Until then setTree must not alter what
        // the query brought.
        selection.changeCategories({DomainId(QStringLiteral("20"))}, true);
        QCOMPARE(ids(selection.selectedIds()), QStringList{"20"});
    }

    void loopsAndLargeTreesEnd()
    {
        // A loop of parents, and 2,000 categories four deep under 50 tops.
        QList<FinanceCategory> categories = {category("1", "2", "甲"), category("2", "1", "乙")};
        // Starting at 100 keeps the generated ids clear of 1 and 2, which form the loop.
        int next = 100;
        for (int top = 0; top < 50; ++top) {
            const QByteArray topId = QByteArray::number(next++);
            categories.append(category(topId.constData(), nullptr, "顶"));
            QByteArray parent = topId;
            for (int depth = 0; depth < 3; ++depth) {
                // One category at each of the first two depths and 37 at the third make 40 per top
                // with the top itself, so 50 tops give 2,000. The parent moves down only at the
                // first two depths, which makes the 37 siblings.
                for (int sibling = 0; sibling < (depth == 2 ? 37 : 1); ++sibling) {
                    const QByteArray id = QByteArray::number(next++);
                    categories.append(category(id.constData(), parent.constData(), "子"));
                    if (sibling == 0 && depth < 2)
                        parent = id;
                }
            }
        }
        FlowFilterSelection selection{FinanceQuery{}};
        selection.setTree(FinanceCategoryTree(categories));
        QList<DomainId> all;
        for (const FinanceCategory &made : categories)
            all.append(made.id);
        selection.changeCategories(all, true);
        // The loop adds two, for 2,002 in total. Walking up from 1 leads to 2 and back again, so
        // this ends only if visited categories are not followed a second time.
        QCOMPARE(selection.categoryCount(), int(categories.size()));
        // One label for each of the 50 complete tops and one for the whole loop, which has no top
        // of its own.
        QCOMPARE(selection.labels().size(), 51);
        // Removing a member of the loop has to end as well.
        selection.changeCategories({DomainId(QStringLiteral("2"))}, false);
        QVERIFY(!selection.selected(DomainId(QStringLiteral("2"))));
    }

    // No value means no restriction, while an empty string is a real choice, "not filled in". The
    // option column is the index of the menu row, with 0 for all.
    void statusChoicesFillTheResult_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("option");
        QTest::addColumn<std::optional<QString>>("invoice");
        QTest::addColumn<std::optional<QString>>("reimbursement");
        QTest::addColumn<std::optional<QString>>("tax");

        const std::optional<QString> all;
        QTest::newRow("invoice not filled in") << QStringLiteral("finance-filter-invoice") << 1
                                               << std::optional<QString>(QString()) << all << all;
        QTest::newRow("reimbursement not needed") << QStringLiteral("finance-filter-reimbursement") << 2 << all
                                                  << std::optional<QString>(QStringLiteral("NO_NEED")) << all;
        QTest::newRow("booking pending") << QStringLiteral("finance-filter-tax") << 3 << all << all
                                         << std::optional<QString>(QStringLiteral("PENDING"));
        QTest::newRow("booking completed") << QStringLiteral("finance-filter-tax") << 4 << all << all
                                           << std::optional<QString>(QStringLiteral("COMPLETED"));
        QTest::newRow("invoice back to all") << QStringLiteral("finance-filter-invoice") << 0 << all << all << all;
    }

    void statusChoicesFillTheResult()
    {
        QFETCH(QString, key);
        QFETCH(int, option);
        FinanceQuery query;
        // Opens with an invoice status already set, so the rows for the other two fields show that
        // it survives, and the row back to all shows that it can be removed.
        query.invoiceStatus = QStringLiteral("PENDING");
        DialogFixture f(query);
        for (const char *other : {"finance-filter-reimbursement", "finance-filter-tax"})
            QCOMPARE(f.window.find<AppDropdownField<QString>>(QString::fromLatin1(other))->selectedLabel(),
                     QStringLiteral("全部"));
        auto *field = f.window.find<AppDropdownField<QString>>(key);
        QVERIFY(field);
        field->openMenu();
        const QList<QWidget *> rows = field->menuRows();
        QCOMPARE(rows.size(), 5);
        QTest::mouseClick(rows.at(option), Qt::LeftButton);
        // Polls because the choice may take effect only after the click has been delivered.
        QTRY_COMPARE(field->selectedIndex(), option);
        const FlowFilterResult result = f.apply();
        // In rows about another field the invoice column is not used: the status from the query
        // must come back unchanged.
        if (key == QLatin1String("finance-filter-invoice"))
            QTEST(result.invoice, "invoice");
        else
            QCOMPARE(result.invoice, std::optional<QString>(QStringLiteral("PENDING")));
        QTEST(result.reimbursement, "reimbursement");
        QTEST(result.tax, "tax");
    }

    void aFailedAccountListKeepsTheOpeningAccounts_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("returned");

        QTest::newRow("kept") << false << 1;
        QTest::newRow("cleared") << true << 0;
    }

    void aFailedAccountListKeepsTheOpeningAccounts()
    {
        QFETCH(bool, clear);
        // An empty optional makes the request fail; an empty list would show the text for no
        // accounts instead.
        servedAccounts.reset();
        FinanceQuery query;
        query.channelAccounts = {option("ACCOUNT:9", "WXPAY", "门店")};
        DialogFixture f(query);
        // The macro evaluates the lambda again on each attempt, so the error texts are searched
        // afresh until the failure is displayed.
        QTRY_VERIFY([&] {
            for (InputErrorText *error : f.dialog->accountSection()->findChildren<InputErrorText *>()) {
                if (error->isVisibleTo(f.dialog) && error->text() == FlowFilterDialog::accountFailed)
                    return true;
            }
            return false;
        }());
        QCOMPARE(f.dialog->accountSection()->titleText(), QStringLiteral("渠道账号（已选 1）"));
        if (clear) {
            f.click(QStringLiteral("finance-filter-account-clear"));
            QCOMPARE(f.dialog->accountSection()->titleText(), QStringLiteral("渠道账号（全部）"));
            QVERIFY(!visibleByKey(f.window.root.get(), QStringLiteral("finance-filter-account-clear")));
        }
        // Kept, the account from the query is returned although the list never loaded; cleared,
        // none is.
        QTEST(int(f.apply().channelAccounts.size()), "returned");
    }

    void aCheckAnswersATapOnItsLabel()
    {
        DialogFixture f;
        ModelCheckBox *box = nullptr;
        // The assignment is part of the polled condition, so `box` holds the widget found by the
        // successful attempt.
        QTRY_VERIFY((box = f.box(QStringLiteral("finance-filter-category-20"))));
        auto *check = qobject_cast<FilterCheck *>(box->parentWidget());
        QVERIFY(check);
        // Clicks 14 pixels from the right edge at half height, away from the box itself. The
        // widget around the box must pass the press on, and value, box and title must then agree.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() - 14, check->height() / 2));
        QVERIFY(check->value());
        QCOMPARE(box->state(), std::optional<bool>(true));
        QCOMPARE(f.dialog->categorySection()->titleText(), QStringLiteral("项目分类（已选 1）"));
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() - 14, check->height() / 2));
        QVERIFY(!check->value());
        QCOMPARE(f.dialog->categorySection()->titleText(), QStringLiteral("项目分类（全部）"));
    }

    // Selecting inside and outside the group must not collapse it. A closed group hides its rows,
    // hence the visibility checks, while a group never opened has no rows to find.
    void aGroupStaysOpenAcrossChanges()
    {
        DialogFixture f;
        QTRY_VERIFY(f.box(QStringLiteral("finance-filter-category-10")));
        f.click(QStringLiteral("finance-filter-category-10-expand"));
        QVERIFY(visibleByKey(f.window.root.get(), QStringLiteral("finance-filter-category-11")));
        f.click(QStringLiteral("finance-filter-category-11"));
        f.click(QStringLiteral("finance-filter-category-20"));
        QVERIFY(visibleByKey(f.window.root.get(), QStringLiteral("finance-filter-category-11")));
        // 设备 was never opened, so nothing was built below it.
        QVERIFY(!f.window.find(QStringLiteral("finance-filter-category-13")));
        f.click(QStringLiteral("finance-filter-category-10-expand"));
        QVERIFY(!visibleByKey(f.window.root.get(), QStringLiteral("finance-filter-category-11")));
    }

    // The second option repeats key A under another name. It must not add a box, and ticking the
    // channel has to show as complete and return a single account.
    void duplicateAccountKeysGiveOneCheck()
    {
        servedAccounts = QList<FinanceChannelFilterOption>{option("A", "ALIPAY", "甲"), option("A", "ALIPAY", "甲again")};
        DialogFixture f;
        QTRY_VERIFY(f.box(QStringLiteral("finance-filter-channel-ALIPAY")));
        f.click(QStringLiteral("finance-filter-channel-ALIPAY-expand"));
        QTRY_VERIFY(f.box(QStringLiteral("finance-filter-account-A")));
        QCOMPARE(f.dialog->findChildren<ModelCheckBox *>(QStringLiteral("finance-filter-account-A")).size(), 1);
        f.click(QStringLiteral("finance-filter-channel-ALIPAY"));
        QCOMPARE(f.box(QStringLiteral("finance-filter-channel-ALIPAY"))->state(), std::optional<bool>(true));
        QCOMPARE(f.apply().channelAccounts.size(), 1);
    }
};

// Generates main with the application object that the widgets need and runs the slots above. The
// .moc include must follow the class, whose Q_OBJECT sits in this .cpp file.
QTEST_MAIN(FlowFilterTest)
#include "tst_flow_filter.moc"
