/*
 * Exercises two tab strips through real mouse and key events: one that shares its position with a
 * TabIndex, and one that reports a choice to its owner and waits to be told what to show. Buttons
 * are looked up by key, which is the strip's object name, a hyphen and the zero-based position, so
 * a test sets the object name before it searches. The checks cover sizes, selection, the handler
 * calls and the look of selected and unselected segments.
 */
#include "foundation/components/tabs/app_segmented_tabs.h"
#include "foundation/components/tabs/menu_tab.h"
#include "foundation/components/tabs/segment_button.h"
#include "foundation/components/tabs/tab_index.h"
#include "foundation/ui/app_palette.h"
#include "support/keys.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Gives AppSegmentedTabs an enum as its value type; the other tests below use QString and int.
enum class TargetKind { Income, Expense };

SegmentButton *segment(QWidget *root, const QString &key)
{
    return byKey<SegmentButton>(root, key);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot with
// the same name without that suffix runs once per row.
class TabsTest : public QObject
{
    Q_OBJECT

private slots:
    void menuTabSize_data();
    void menuTabSize();
    void menuTabMovesTheSharedIndex();
    void segmentsAreKeyedAndChoose();
    void segmentsWithoutHandlerIgnoreInput();
    void segmentLook_data();
    void segmentLook();
};

// Width is 138 per tab plus 10 for the strip: 1 × 138 + 10 = 148 and 3 × 138 + 10 = 424. There is
// no gap between tabs, and the height follows the same sum, 34 + 10 = 44.
void TabsTest::menuTabSize_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("width");
    QTest::newRow("one") << QStringList{"业务流水"} << 148;
    QTest::newRow("three") << QStringList{"业务流水", "投资与借款", "收入与分红"} << 424;
}

void TabsTest::menuTabSize()
{
    QFETCH(QStringList, labels);
    QFETCH(int, width);
    TabIndex index(static_cast<int>(labels.size()));
    MenuTab tabs(labels, &index);
    QCOMPARE(tabs.size(), QSize(width, 44));
    for (QAbstractButton *tab : tabs.tabs())
        QCOMPARE(tab->size(), QSize(138, 34));
}

// Checks both directions of the link: a click writes to the index, and a write to the index
// repaints the selection. The index is declared before the strip, so it is destroyed after the
// strip that was given its address.
void TabsTest::menuTabMovesTheSharedIndex()
{
    TabIndex index(3);
    MenuTab tabs({"业务流水", "投资与借款", "收入与分红"}, &index);
    tabs.setObjectName(QStringLiteral("finance-tabs"));
    QList<int> tapped;
    tabs.setOnTap([&](int i) { tapped.append(i); });
    tabs.show();
    // Attached after the strip is built and shown, so it counts just the change made by the click.
    QSignalSpy changed(&index, &ChangeNotifier::changed);
    QTest::mouseClick(segment(&tabs, "finance-tabs-2"), Qt::LeftButton);
    QCOMPARE(index.index(), 2);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(tapped, QList<int>{2});
    QVERIFY(segment(&tabs, "finance-tabs-2")->selected());
    QVERIFY(!segment(&tabs, "finance-tabs-0")->selected());
    // The pages move the index too; the strip follows.
    index.setIndex(0);
    QVERIFY(segment(&tabs, "finance-tabs-0")->selected());
    QCOMPARE(segment(&tabs, "finance-tabs-0")->look().background, AppPalette::of(&tabs).colors.secondary);
    // Weights follow the selection: 400 on an unselected tab, 600 on the selected one.
    QCOMPARE(segment(&tabs, "finance-tabs-1")->look().font.weight(), fontWeight(400));
    QCOMPARE(segment(&tabs, "finance-tabs-0")->look().font.weight(), fontWeight(600));
    // With a length of 3 the valid positions are 0 to 2, so 7 ends up as 2.
    index.setIndex(7); // clamped
    QCOMPARE(index.index(), 2);
}

void TabsTest::segmentsAreKeyedAndChoose()
{
    AppSegmentedTabs<TargetKind> tabs;
    tabs.setObjectName(QStringLiteral("finance-target-kind"));
    tabs.setItems({{TargetKind::Income, "收入"}, {TargetKind::Expense, "支出"}});
    tabs.setSelected(TargetKind::Income);
    tabs.setBoxSize(QSize(96, 34));
    // The handler records the choice but does not call setSelected, which is what lets the test
    // tell a request from an accepted change.
    QList<TargetKind> chosen;
    tabs.setOnChanged([&](TargetKind kind) { chosen.append(kind); });
    tabs.show();
    QCOMPARE(tabs.size(), QSize(96, 34));
    SegmentButton *expense = segment(&tabs, "finance-target-kind-1");
    QVERIFY(expense);
    QCOMPARE(expense->text(), QStringLiteral("支出"));
    QCOMPARE(expense->height(), 34);
    // The segments split the box width between them with nothing left over.
    QCOMPARE(segment(&tabs, "finance-target-kind-0")->width() + expense->width(), 96);
    QTest::mouseClick(expense, Qt::LeftButton);
    QCOMPARE(chosen, QList<TargetKind>{TargetKind::Expense});
    // The owner decides: the shown choice stays until it sets another.
    QCOMPARE(tabs.selectedIndex(), 0);
    // The space key goes to the focused button. It reports Expense a second time, because Income
    // is still the selected item.
    expense->setFocus();
    QTest::keyClick(expense, Qt::Key_Space);
    QCOMPARE(chosen.size(), 2);
    tabs.setSelected(TargetKind::Expense);
    QCOMPARE(tabs.selectedIndex(), 1);
    QVERIFY(expense->selected());
}

// No setOnChanged call is made here, and that alone makes the strip passive: no clicked signal, no
// change of selection and no keyboard focus, while the buttons stay enabled.
void TabsTest::segmentsWithoutHandlerIgnoreInput()
{
    AppSegmentedTabs<QString> tabs;
    tabs.setObjectName(QStringLiteral("kind"));
    tabs.setItems({{"department", "部门"}, {"position", "职位"}});
    tabs.setSelected(QStringLiteral("position"));
    tabs.show();
    SegmentButton *first = segment(&tabs, "kind-0");
    QSignalSpy clicks(first, &QAbstractButton::clicked);
    const SegmentButton::Look before = segment(&tabs, "kind-1")->look();
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(first, Qt::Key_Space);
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(tabs.selectedIndex(), 1);
    QVERIFY(first->isEnabled()); // it keeps its look
    QCOMPARE(segment(&tabs, "kind-1")->look().background, before.background);
    QCOMPARE(first->focusPolicy(), Qt::NoFocus);
}

void TabsTest::segmentLook_data()
{
    QTest::addColumn<bool>("colours");
    QTest::newRow("given colours") << true;
    QTest::newRow("theme look") << false;
}

// Both rows share the background and corner checks; the foreground and font checks run for the row
// that sets them.
void TabsTest::segmentLook()
{
    QFETCH(bool, colours);
    AppSegmentedTabs<int> tabs;
    tabs.setObjectName(QStringLiteral("tabs"));
    tabs.setItems({{1, "收入"}, {2, "支出"}});
    tabs.setSelected(1);
    // An empty handler is enough to make the strip interactive, unlike the strip in the test
    // above.
    tabs.setOnChanged([](int) {});
    if (colours) {
        tabs.setForegroundColor(QColor::fromRgba(0xFF333333u));
        tabs.setBackgroundColor(QColor::fromRgba(0xFFF5F5F5u));
        tabs.setSelectedBackgroundColor(QColor::fromRgba(0xFF54FF9Au));
        tabs.setFontSize(14);
        // The first weight is for unselected segments and the second for the selected one, as the
        // checks on off and on below show.
        tabs.setFontWeights(400, 500);
    }
    const Theme &theme = AppPalette::of(&tabs);
    const SegmentButton::Look on = segment(&tabs, "tabs-0")->look();
    const SegmentButton::Look off = segment(&tabs, "tabs-1")->look();
    QCOMPARE(on.background, colours ? QColor::fromRgba(0xFF54FF9Au) : theme.colors.secondary);
    QCOMPARE(off.background, colours ? QColor::fromRgba(0xFFF5F5F5u) : theme.colors.surfaceContainerHighest);
    if (colours) {
        QCOMPARE(on.foreground, QColor::fromRgba(0xFF333333u));
        QCOMPARE(off.foreground, QColor::fromRgba(0xFF333333u));
        QCOMPARE(on.font.pixelSize(), 14);
        QCOMPARE(on.font.weight(), fontWeight(500));
        QCOMPARE(off.font.weight(), fontWeight(400));
    }
    // Outer corners alone are rounded: the first of two segments on its left, the last on its
    // right.
    QVERIFY(on.roundLeft && !on.roundRight);
    QVERIFY(!off.roundLeft && off.roundRight);
}

QTEST_MAIN(TabsTest)
#include "tst_tabs.moc"
