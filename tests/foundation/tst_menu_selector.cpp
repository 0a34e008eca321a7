/*
 * Drives a MenuSelector<int> with simulated clicks and keys in a shown window, and checks two
 * layout calculations, menuSelectorGeometry and AnchoredPopup::placeNextTo, on bare numbers
 * without one. A window test builds its own SelectorWindow, sets the look, calls give() for items,
 * value, label and handler, and then typically presses the trigger and inspects popup, rows and
 * focus. Choices made in the menu come back through the handler into the window's two lists. Rows
 * can be fetched only after the menu has been opened, since they do not exist before. Choosing,
 * Escape and Tab close the menu at once, whereas a setter that closes it takes effect on the next
 * turn of the event loop.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/menus/menu_selector.h"
#include "foundation/components/menus/menu_selector_geometry.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/workspace_appearance.h"
#include "support/keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

// QFETCH and addColumn keep table cells in a QVariant, which needs both structs known as
// metatypes. The macro has to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(MenuSelectorGeometryInput)
Q_DECLARE_METATYPE(MenuSelectorGeometry)

namespace {

// Builds the geometry a table row should yield. innerRowWidth is derived here and not passed in: a
// 200 wide menu with 4 of padding on each side leaves 192 for a row.
MenuSelectorGeometry expected(int rowHeight, int menuWidth, QMargins padding, int gap, int visibleRows, int maxHeight,
                              bool overAnchor, QPoint offset, qreal radius = 10, QColor border = {},
                              qreal borderWidth = 1)
{
    MenuSelectorGeometry g;
    g.rowHeight = rowHeight;
    g.menuWidth = menuWidth;
    g.padding = padding;
    g.gap = gap;
    g.visibleRows = visibleRows;
    g.maxHeight = maxHeight;
    g.overAnchor = overAnchor;
    g.offset = offset;
    g.innerRowWidth = menuWidth - padding.left() - padding.right();
    g.radius = radius;
    g.borderColor = border;
    g.borderWidth = borderWidth;
    return g;
}

// Values count from 1 while row indexes count from 0, so the row at index 2 carries value 3 and
// the label "选项 3". Many expectations below depend on that shift by one.
QList<std::pair<int, QString>> numbered(int count)
{
    QList<std::pair<int, QString>> items;
    for (int i = 1; i <= count; ++i)
        items.append({i, QStringLiteral("选项 %1").arg(i)});
    return items;
}

// A window whose navigator hosts a selector and a plain button beside it.
struct SelectorWindow
{
    SelectorWindow()
        : root(std::make_unique<QWidget>())
    {
        // Leaves room for the tallest menus opened here. A plain long list starts below the
        // trigger at 40 + 46 + 4 = 90 and is 360 high, ending at 450, well inside 700.
        root->resize(700, 700);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(root.get());
        layout->addWidget(navigator);
        auto *home = new QWidget;
        auto *column = new QVBoxLayout(home);
        column->setContentsMargins(40, 40, 40, 40);
        selector = new MenuSelector<int>(home);
        selector->setObjectName(QStringLiteral("workspace-module"));
        // longListScrollsWithinLimit expects a popup exactly this wide, so the two numbers must
        // change together.
        selector->setSelectorWidth(200);
        column->addWidget(selector);
        other = new QPushButton(QStringLiteral("其他"), home);
        other->setObjectName(QStringLiteral("other"));
        column->addWidget(other);
        column->addStretch(1);
        navigator->setHome(home);
        root->show();
        // Keyboard focus exists only in an active window. Without this activation and the wait
        // after it, QApplication::focusWidget() could return null and the focus checks would fail
        // or crash.
        QApplication::setActiveWindow(root.get());
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
    }

    // Fills the selector and installs the recording handler. The label is set by hand because the
    // selector does not work it out from the value; a null value gets the placeholder text.
    // Calling this again replaces items and handler, so a test that wants no handler must clear it
    // afterwards. The handler captures this, so the window object must stay where it was created.
    void give(int count, std::optional<int> value)
    {
        selector->setItems(numbered(count));
        selector->setValue(value);
        selector->setLabel(value ? QStringLiteral("选项 %1").arg(*value) : QStringLiteral("请选择"));
        selector->setOnChanged([this](int chosen) {
            chosenValues.append(chosen);
            openWhenCalled.append(selector->menuOpen());
        });
    }

    void press(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // Top of the widget tree: the tests look up triggers, rows and headers by searching below it.
    // The raw pointers that follow are usable only while it lives.
    std::unique_ptr<QWidget> root;
    RootNavigator *navigator = nullptr;
    MenuSelector<int> *selector = nullptr;
    QPushButton *other = nullptr;
    QList<int> chosenValues;
    // Whether the menu was still open at the moment of each call, at the same index as the value
    // in chosenValues.
    QList<bool> openWhenCalled;
};

} // namespace

// Qt Test runs the private slots as test functions. Where a slot has a partner ending in _data,
// that partner runs first and fills a table, and the slot then runs once per table row. Renaming
// one without the other breaks the pair.
class MenuSelectorTest : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void cannotOpen_data();
    void cannotOpen();
    void menuAndRowsAreCreatedOnFirstOpen();
    void outsideTapClosesAndIsConsumed();
    void choosingCallsOnceAfterClosing();
    void headerClosesWithoutCalling();
    void menuKeyAndRowOrder_data();
    void menuKeyAndRowOrder();
    void focusOpensOnRowAndReturnsToTrigger();
    void keyboardMovesAndChooses();
    void keyboardStopsAtTheEndsAndTabCloses_data();
    void keyboardStopsAtTheEndsAndTabCloses();
    void setterChangesWhileOpen_data();
    void setterChangesWhileOpen();
    void rowsChooseWhatTheyShowAfterTheItemsChange_data();
    void rowsChooseWhatTheyShowAfterTheItemsChange();
    void placement_data();
    void placement();
    void longListScrollsWithinLimit();
    void popupPlacement_data();
    void popupPlacement();
    void followsTheWorkspaceBrightness();
    void longLabelIsElidedOnOneLine();
};

void MenuSelectorTest::geometry_data()
{
    QTest::addColumn<MenuSelectorGeometryInput>("input");
    QTest::addColumn<MenuSelectorGeometry>("result");

    const PageMenuPanel panel = PageMenuPanel::datePanel();
    // Read from the panel itself, so the expectation follows a change of the panel's border
    // colour, while the sizes below are fixed numbers.
    const QColor panelBorder = panel.borderColor;

    MenuSelectorGeometryInput plain;
    plain.width = 200;
    plain.rowCount = 50;
    // Without a row limit visibleRows is simply the row count, here 50, although 50 rows of 32
    // need 1600 and the height stops at 360. The offset of 4 is the distance below the trigger.
    QTest::newRow("plain long list: width fixed, 360 high")
        << plain << expected(32, 200, QMargins(4, 4, 4, 4), 0, 50, 360, false, QPoint(0, 4));

    MenuSelectorGeometryInput compact;
    compact.width = 108;
    compact.rowCount = 3;
    compact.compact = true;
    // With no padding a row gets the full 108, and the menu touches the trigger.
    QTest::newRow("compact: no padding, not moved")
        << compact << expected(32, 108, QMargins(), 0, 3, 360, false, QPoint(0, 0));

    MenuSelectorGeometryInput measured;
    measured.width = 200;
    measured.rowCount = 2;
    measured.maxVisibleRows = 5;
    measured.itemSizes = {QSize(120, 32), QSize(260, 36)};
    // The largest measured item wins over the minimums: 36 over a row height of 32, and 260 over
    // the set width of 200. visibleRows is limited to the 2 rows present, but the maximum height
    // is still worked out from the limit of 5: 5 * 36 + 8 = 188, where 8 is the top and bottom
    // padding.
    QTest::newRow("max rows: measured height and width")
        << measured << expected(36, 260, QMargins(4, 4, 4, 4), 0, 2, 5 * 36 + 8, false, QPoint(0, 4));

    MenuSelectorGeometryInput narrow = measured;
    narrow.itemSizes = {QSize(42, 20)};
    QTest::newRow("max rows: never below 32 or the width")
        << narrow << expected(32, 200, QMargins(4, 4, 4, 4), 0, 2, 5 * 32 + 8, false, QPoint(0, 4));

    MenuSelectorGeometryInput days;
    days.width = 94;
    days.rowCount = 31;
    days.hasHeader = true;
    days.maxVisibleRows = 10;
    days.panel = panel;
    days.panelLabels = QSize(40, 22);
    // The header counts as a row, so 32 rows are cut to 10. The height is 10 rows of 22, 9 gaps of
    // 15 and the padding of 12 + 15: 220 + 135 + 27 = 382. The labels would need only 40 + 20 + 24
    // = 84, so the set width of 94 stands.
    QTest::newRow("panel: 31 days and a header, 10 visible")
        << days
        << expected(22, 94, QMargins(15, 12, 5, 15), 15, 10, 10 * 22 + 9 * 15 + 12 + 15, true, QPoint(0, 0), 5,
                    panelBorder, 2);

    MenuSelectorGeometryInput wide = days;
    wide.panelLabels = QSize(100, 22);
    // Here the labels need 100 + 20 + 24 = 144, which exceeds the set 94, so that width acts as a
    // minimum. The 20 is the left and right padding, 15 + 5.
    QTest::newRow("panel: wide labels widen the menu")
        << wide
        << expected(22, 100 + 20 + 24, QMargins(15, 12, 5, 15), 15, 10, 10 * 22 + 9 * 15 + 27, true, QPoint(0, 0),
                    5, panelBorder, 2);

    MenuSelectorGeometryInput scaled = days;
    scaled.rowCount = 2;
    scaled.hasHeader = false;
    scaled.panelLabels = QSize(30, 10);
    scaled.textScale = 2.0;
    // The labels are only 10 high, so the minimum decides: 16 * 2.0 = 32. The top padding drops
    // from 12 to 7 as the row grows from 22 to 32; both fit (46 - rowHeight) / 2, 46 being the
    // height of the trigger, which puts the first row level with its middle.
    QTest::newRow("panel: row at least the scaled 16")
        << scaled
        << expected(32, 94, QMargins(15, 7, 5, 15), 15, 2, 2 * 32 + 15 + 22, true, QPoint(0, 0), 5, panelBorder, 2);

    MenuSelectorGeometryInput months;
    months.width = 0;
    months.rowCount = 13;
    months.hasHeader = true;
    months.maxVisibleRows = 14;
    months.panel = panel;
    months.fitted = true;
    months.fittedLabels = QSize(50, 14);
    // With a width of 0 only the labels count: 50 + 10 + 7 plus 22 of padding gives 89. Labels 14
    // high fall under the minimum row height of 16. The 13 months and the header just fill the
    // limit of 14. Radius, border colour and border width differ from the panel rows above, as a
    // fitted menu does not take them from the panel.
    QTest::newRow("fitted: as wide as the widest label")
        << months
        << expected(16, 50 + 10 + 7 + 22, QMargins(11, 11, 11, 11), 15, 14, 14 * 16 + 13 * 15 + 22, true,
                    QPoint(-1, -1), 4, QColor::fromRgba(0xFFCCCCCCu), 1);

    MenuSelectorGeometryInput header = days;
    header.rowCount = 3;
    header.maxVisibleRows.reset();
    // With the limit removed, the 3 rows and the header make 4, and the height grows to fit them:
    // 88 + 45 + 27 = 160.
    QTest::newRow("panel without max rows: every row and the header")
        << header
        << expected(22, 94, QMargins(15, 12, 5, 15), 15, 4, 4 * 22 + 3 * 15 + 27, true, QPoint(0, 0), 5,
                    panelBorder, 2);

    MenuSelectorGeometryInput zero = measured;
    zero.maxVisibleRows = 0;
    zero.itemSizes = {};
    // Only visibleRows is raised to 1. The maximum height uses the 0 as given, 0 * 32 + 8 = 8,
    // which is the padding alone. With no measured items, row height and width fall back to 32 and
    // 200.
    QTest::newRow("max rows 0 counts one visible row")
        << zero << expected(32, 200, QMargins(4, 4, 4, 4), 0, 1, 8, false, QPoint(0, 4));
}

void MenuSelectorTest::geometry()
{
    QFETCH(MenuSelectorGeometryInput, input);
    QFETCH(MenuSelectorGeometry, result);
    const MenuSelectorGeometry actual = menuSelectorGeometry(input);
    QCOMPARE(actual.rowHeight, result.rowHeight);
    QCOMPARE(actual.menuWidth, result.menuWidth);
    QCOMPARE(actual.padding, result.padding);
    QCOMPARE(actual.gap, result.gap);
    QCOMPARE(actual.visibleRows, result.visibleRows);
    QCOMPARE(actual.maxHeight, result.maxHeight);
    QCOMPARE(actual.overAnchor, result.overAnchor);
    QCOMPARE(actual.offset, result.offset);
    QCOMPARE(actual.innerRowWidth, result.innerRowWidth);
    // Radius and border are compared only when a panel is set. The defaults that expected() fills
    // in for the other rows are therefore not checked.
    if (input.panel) {
        QCOMPARE(actual.radius, result.radius);
        QCOMPARE(actual.borderColor, result.borderColor);
        QCOMPARE(actual.borderWidth, result.borderWidth);
    }
}

// Each row leaves out one thing the menu needs: a first item, a second item, or a handler to
// report to.
void MenuSelectorTest::cannotOpen_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("handler");
    QTest::newRow("no items") << 0 << true;
    QTest::newRow("one item") << 1 << true;
    QTest::newRow("no handler") << 3 << false;
}

void MenuSelectorTest::cannotOpen()
{
    QFETCH(int, count);
    QFETCH(bool, handler);
    SelectorWindow window;
    // Value 1 exists only when there is at least one item, so the empty list gets no value.
    window.give(count, count > 0 ? std::optional<int>(1) : std::nullopt);
    if (!handler)
        window.selector->setOnChanged({});
    AppButton *trigger = byKey<AppButton>(window.root.get(), QStringLiteral("workspace-module"));
    QVERIFY(trigger);
    QVERIFY(!trigger->isEnabled());
    window.press(trigger);
    QVERIFY(!window.selector->menuOpen());
    // QColor keeps alpha as a 16-bit integer, so 0.3 does not come back exactly. The tolerance
    // covers that rounding but not an 8-bit one, since 77 / 255 is about 0.302.
    QVERIFY(qAbs(window.selector->chevronColor().alphaF() - 0.3) < 0.001);
}

void MenuSelectorTest::menuAndRowsAreCreatedOnFirstOpen()
{
    SelectorWindow window;
    window.give(5, 2);
    // Nothing is built for a selector that has not been opened: there is no popup, and the search
    // through the whole window finds no row. One press then creates a row for each of the five
    // items.
    QVERIFY(!window.selector->popup());
    QVERIFY(window.root->findChildren<QAbstractButton *>(QStringLiteral("menu-selector-item")).isEmpty());
    window.press(window.selector->trigger());
    QVERIFY(window.selector->menuOpen());
    QCOMPARE(window.root->findChildren<QAbstractButton *>(QStringLiteral("menu-selector-item")).size(), 5);
}

void MenuSelectorTest::outsideTapClosesAndIsConsumed()
{
    SelectorWindow window;
    window.give(3, 1);
    QSignalSpy otherClicks(window.other, &QPushButton::clicked);
    window.press(window.selector->trigger());
    QVERIFY(window.selector->menuOpen());
    window.press(window.other);
    QVERIFY(!window.selector->menuOpen());
    // The tap is used up by closing the menu, so dismissing it does not set off the button under
    // the pointer.
    QCOMPARE(otherClicks.size(), 0);
    QVERIFY(window.chosenValues.isEmpty());
    // Pressing the trigger of an open menu closes it as well.
    window.press(window.selector->trigger());
    QVERIFY(window.selector->menuOpen());
    // A press that closed the menu and then also counted as a click on the trigger would open it
    // again, and the next check would fail.
    window.press(window.selector->trigger());
    QVERIFY(!window.selector->menuOpen());
    QVERIFY(window.chosenValues.isEmpty());
}

void MenuSelectorTest::choosingCallsOnceAfterClosing()
{
    SelectorWindow window;
    window.give(4, 1);
    window.press(window.selector->trigger());
    const QList<QAbstractButton *> rows = window.selector->rows();
    QCOMPARE(rows.size(), 4);
    // Index 2 holds value 3.
    window.press(rows.at(2));
    QCOMPARE(window.chosenValues, QList<int>{3});
    // The single entry proves one call, and its false proves the menu was already closed when the
    // handler ran. A handler may rely on that, for instance to move focus or open something else.
    QCOMPARE(window.openWhenCalled, QList<bool>{false});
    // The selector never changes its own value or label.
    QCOMPARE(window.selector->value(), std::optional<int>(1));
    QCOMPARE(window.selector->label(), QStringLiteral("选项 1"));
}

void MenuSelectorTest::headerClosesWithoutCalling()
{
    SelectorWindow window;
    // The header appears when a panel, selected-first and a value found among the items come
    // together. The 5 rows and the header stay under the limit of 10, so the header is in view
    // without scrolling.
    window.selector->setPanel(PageMenuPanel::datePanel());
    window.selector->setSelectedFirst(true);
    window.selector->setMaxVisibleRows(10);
    window.give(5, 3);
    window.press(window.selector->trigger());
    QWidget *header = visibleByKey(window.root.get(), QStringLiteral("menu-selector-header"));
    QVERIFY(header);
    QCOMPARE(window.selector->rows().size(), 5); // the selected item is a row too
    window.press(header);
    QVERIFY(!window.selector->menuOpen());
    QVERIFY(window.chosenValues.isEmpty());
}

// The order column holds item indexes, not values, and header is the index of the item repeated on
// top, or -1 for no header.
void MenuSelectorTest::menuKeyAndRowOrder_data()
{
    QTest::addColumn<bool>("panel");
    QTest::addColumn<bool>("selectedFirst");
    QTest::addColumn<std::optional<int>>("value");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("selectedRows");
    QTest::newRow("given order") << false << false << std::optional<int>(3) << QList<int>{0, 1, 2, 3} << -1 << 1;
    // Value 3 sits at index 2, so 2 moves to the front and the others keep their order.
    QTest::newRow("selected first") << false << true << std::optional<int>(3) << QList<int>{2, 0, 1, 3} << -1 << 1;
    QTest::newRow("no match keeps order") << false << true << std::optional<int>(9) << QList<int>{0, 1, 2, 3} << -1
                                          << 0;
    // A panel leaves the rows in the given order and shows the choice in the header instead. Value
    // 2 is index 1, and its own row is still marked as selected.
    QTest::newRow("panel: header repeats the choice") << true << true << std::optional<int>(2)
                                                      << QList<int>{0, 1, 2, 3} << 1 << 1;
    QTest::newRow("panel: no match, no header") << true << true << std::optional<int>(9) << QList<int>{0, 1, 2, 3}
                                                << -1 << 0;
}

void MenuSelectorTest::menuKeyAndRowOrder()
{
    QFETCH(bool, panel);
    QFETCH(bool, selectedFirst);
    QFETCH(std::optional<int>, value);
    QFETCH(QList<int>, order);
    QFETCH(int, header);
    QFETCH(int, selectedRows);
    SelectorWindow window;
    if (panel)
        window.selector->setPanel(PageMenuPanel::datePanel());
    window.selector->setSelectedFirst(selectedFirst);
    window.selector->setMenuKey(QStringLiteral("dashboard-filter-menu"));
    window.give(4, value);
    // Order and header are already known before the menu has been opened, as they follow from
    // items, value and look.
    QCOMPARE(window.selector->rowOrder(), order);
    QCOMPARE(window.selector->headerIndex(), header);
    window.press(window.selector->trigger());
    QWidget *column = visibleByKey(window.root.get(), QStringLiteral("dashboard-filter-menu"));
    QVERIFY(column);
    // The menu key names the column around the rows, while the rows keep their own key. The header
    // has a different key, so the count stays 4 with or without it.
    QCOMPARE(column->findChildren<QAbstractButton *>(QStringLiteral("menu-selector-item")).size(), 4);
    QCOMPARE(visibleByKey(window.root.get(), QStringLiteral("menu-selector-header")) != nullptr, header >= 0);
    int selected = 0;
    QStringList labels;
    for (QAbstractButton *row : window.selector->rows()) {
        // A row without this property yields an invalid QVariant, which reads as false.
        selected += row->property("menuSelectorSelected").toBool() ? 1 : 0;
        labels.append(row->text());
    }
    QCOMPARE(selected, selectedRows);
    QStringList expectedLabels;
    for (const int index : order)
        expectedLabels.append(QStringLiteral("选项 %1").arg(index + 1));
    QCOMPARE(labels, expectedLabels);
}

void MenuSelectorTest::focusOpensOnRowAndReturnsToTrigger()
{
    SelectorWindow window;
    window.selector->setSelectedFirst(true);
    window.give(4, 3);
    window.press(window.selector->trigger());
    QList<QAbstractButton *> rows = window.selector->rows();
    QCOMPARE(QApplication::focusWidget(), rows.at(0)); // the selected row, shown first
    QCOMPARE(rows.at(0)->text(), QStringLiteral("选项 3"));
    // Hovering moves the keyboard focus too, so mouse and keys share one current row. The check
    // retries because the move may arrive only through the event loop.
    QTest::mouseMove(rows.at(2), rows.at(2)->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), rows.at(2));
    QTest::keyClick(rows.at(2), Qt::Key_Escape);
    QVERIFY(!window.selector->menuOpen());
    QCOMPARE(QApplication::focusWidget(), window.selector->trigger());

    // Focus goes to the first row shown, not to the selected one: value 3 is now back at index 2,
    // yet focus lands on "选项 1". The rows are fetched again because the earlier list reflects the
    // old order.
    window.selector->setSelectedFirst(false);
    window.press(window.selector->trigger());
    rows = window.selector->rows();
    QCOMPARE(QApplication::focusWidget(), rows.at(0));
    QCOMPARE(rows.at(0)->text(), QStringLiteral("选项 1"));
}

void MenuSelectorTest::keyboardMovesAndChooses()
{
    SelectorWindow window;
    window.give(4, 1);
    window.selector->trigger()->setFocus();
    window.press(window.selector->trigger());
    QList<QAbstractButton *> rows = window.selector->rows();
    // Keys go to whichever widget has focus at that moment, since every Down moves it. From row 0,
    // two of them reach row 2, so Return chooses value 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), rows.at(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(window.chosenValues, QList<int>{3});
    QVERIFY(!window.selector->menuOpen());
    QCOMPARE(QApplication::focusWidget(), window.selector->trigger());
}

// Focus starts on row 0 of 4. Four Downs would come round to row 0 if the focus wrapped, so the
// expected 3 shows that it stops at the end.
void MenuSelectorTest::keyboardStopsAtTheEndsAndTabCloses_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("focusedRow"); // -1: the menu closed
    QTest::newRow("up at the first row") << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("down past the last row") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 3;
    QTest::newRow("end") << QList<int>{Qt::Key_End} << 3;
    QTest::newRow("end, then home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    QTest::newRow("end, then up") << QList<int>{Qt::Key_End, Qt::Key_Up} << 2;
    QTest::newRow("a letter does nothing") << QList<int>{Qt::Key_Down, Qt::Key_A} << 1;
    QTest::newRow("tab") << QList<int>{Qt::Key_Down, Qt::Key_Tab} << -1;
    QTest::newRow("backtab") << QList<int>{Qt::Key_Backtab} << -1;
}

void MenuSelectorTest::keyboardStopsAtTheEndsAndTabCloses()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, focusedRow);
    SelectorWindow window;
    window.give(4, 1);
    window.selector->trigger()->setFocus();
    window.press(window.selector->trigger());
    const QList<QAbstractButton *> rows = window.selector->rows();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(QApplication::focusWidget(), rows.at(0));
    // The focus widget is read anew for each key because the previous key may have moved it. In
    // the rows that close the menu, Tab or Backtab comes last, so no key is sent after the focus
    // has left the menu.
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(window.chosenValues.isEmpty());
    // No events are processed before this check, so Tab has to close the menu immediately.
    QCOMPARE(window.selector->menuOpen(), focusedRow >= 0);
    if (focusedRow >= 0)
        QCOMPARE(QApplication::focusWidget(), rows.at(focusedRow));
}

// The change column picks a branch in the test, so a new name needs a branch there as well.
// Changes to what the rows offer, their order or their number close the menu; setting something
// equal to what is there does not, and the trigger label and the width leave it open.
void MenuSelectorTest::setterChangesWhileOpen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("closes");
    QTest::newRow("new value") << "value" << true;
    QTest::newRow("same value") << "same-value" << false;
    QTest::newRow("equal items") << "same-items" << false;
    QTest::newRow("other items") << "items" << true;
    QTest::newRow("relabelled item") << "item-label" << true;
    QTest::newRow("max visible rows") << "rows" << true;
    QTest::newRow("selected first") << "selected-first" << true;
    QTest::newRow("handler removed") << "handler" << true;
    QTest::newRow("trigger label") << "label" << false;
    QTest::newRow("width") << "width" << false;
}

void MenuSelectorTest::setterChangesWhileOpen()
{
    QFETCH(QString, change);
    QFETCH(bool, closes);
    SelectorWindow window;
    window.give(4, 2);
    window.press(window.selector->trigger());
    QVERIFY(window.selector->menuOpen());
    MenuSelector<int> *selector = window.selector;
    // give(4, 2) ran before, so 3 is a new value and 2 the same one. numbered(4) builds a separate
    // list with equal content, which shows that items are compared by content.
    if (change == "value")
        selector->setValue(3);
    else if (change == "same-value")
        selector->setValue(2);
    else if (change == "same-items")
        selector->setItems(numbered(4));
    else if (change == "items")
        selector->setItems(numbered(5));
    else if (change == "item-label")
        selector->setItems({{1, "选项 1"}, {2, "改名"}, {3, "选项 3"}, {4, "选项 4"}});
    else if (change == "rows")
        selector->setMaxVisibleRows(3);
    else if (change == "selected-first")
        selector->setSelectedFirst(true);
    else if (change == "handler")
        selector->setOnChanged({});
    else if (change == "label")
        selector->setLabel(QStringLiteral("新的标签"));
    else if (change == "width")
        selector->setSelectorWidth(240);
    // Closing waits for the next turn of the event loop.
    QVERIFY(selector->menuOpen());
    // Runs the pending close. Without it the menu would still be open in every case.
    QCoreApplication::processEvents();
    QCOMPARE(selector->menuOpen(), !closes);
    if (change == "width") {
        // The new width less the padding of 4 on each side, so 232.
        QCOMPARE(selector->rows().first()->width(), 240 - 8); // updated in place
    }
    QVERIFY(window.chosenValues.isEmpty());
}

void MenuSelectorTest::rowsChooseWhatTheyShowAfterTheItemsChange_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QList<int>>("chosen");
    // Before: 1 用户, 2 角色, 3 部门. After: 3 部门, 4 日志, 1 用户.
    QTest::newRow("a row whose item moved, clicked") << 0 << false << QList<int>{1};
    // Row 2 showed 部门, value 3. Looking up its position in the new list would give 用户, value 1,
    // which is not what the user saw.
    QTest::newRow("a row whose item moved, Enter") << 2 << true << QList<int>{3};
    // Row 1 showed 角色, which the new list lacks. Going by position would choose 日志, value 4;
    // instead nothing is reported.
    QTest::newRow("a row whose item is gone, clicked") << 1 << false << QList<int>{};
    QTest::newRow("a row whose item is gone, Enter") << 1 << true << QList<int>{};
}

void MenuSelectorTest::rowsChooseWhatTheyShowAfterTheItemsChange()
{
    QFETCH(int, row);
    QFETCH(bool, byKeyboard);
    QFETCH(QList<int>, chosen);
    SelectorWindow window;
    window.give(3, 1);
    // Replaces the numbered items from give() but keeps its value and its handler.
    window.selector->setItems({{1, QStringLiteral("用户")}, {2, QStringLiteral("角色")}, {3, QStringLiteral("部门")}});
    window.selector->trigger()->setFocus();
    window.press(window.selector->trigger());
    const QList<QAbstractButton *> rows = window.selector->rows();
    QCOMPARE(rows.size(), 3);
    window.selector->setItems({{3, QStringLiteral("部门")}, {4, QStringLiteral("日志")}, {1, QStringLiteral("用户")}});
    // Still the old rows: the menu closes on the next turn.
    QVERIFY(window.selector->menuOpen());
    if (byKeyboard) {
        rows.at(row)->setFocus();
        QTest::keyClick(rows.at(row), Qt::Key_Return);
    } else {
        window.press(rows.at(row));
    }
    QCOMPARE(window.chosenValues, chosen);
    // The menu closes right away even when the row's item is gone and nothing was chosen.
    QVERIFY(!window.selector->menuOpen());
}

void MenuSelectorTest::placement_data()
{
    QTest::addColumn<QString>("look");
    QTest::addColumn<QPoint>("fromTrigger"); // popup top-left minus the trigger's
    QTest::newRow("plain: 4 below") << "plain" << QPoint(0, 46 + 4);
    QTest::newRow("compact: right below") << "compact" << QPoint(0, 46);
    QTest::newRow("panel: over the trigger") << "panel" << QPoint(0, 0);
    QTest::newRow("fitted: over the border") << "fitted" << QPoint(-1, -1);
}

void MenuSelectorTest::placement()
{
    QFETCH(QString, look);
    QFETCH(QPoint, fromTrigger);
    SelectorWindow window;
    if (look == "compact")
        window.selector->setCompact(true);
    // Fitted is a variation of the panel look, so both get the panel and selected-first.
    if (look == "panel" || look == "fitted") {
        window.selector->setPanel(PageMenuPanel::datePanel());
        window.selector->setSelectedFirst(true);
    }
    if (look == "fitted")
        window.selector->setFitted(true);
    window.give(3, 1);
    window.press(window.selector->trigger());
    AnchoredPopup *popup = window.selector->popup();
    QVERIFY(popup && popup->isOpen());
    // A widget's geometry() is relative to its parent, so the trigger's corner is mapped into the
    // same coordinates before the two are subtracted.
    const QPoint trigger = window.selector->trigger()->mapTo(popup->parentWidget(), QPoint(0, 0));
    QCOMPARE(popup->geometry().topLeft() - trigger, fromTrigger);
    QCOMPARE(popup->width(), window.selector->menuGeometry().menuWidth);
}

void MenuSelectorTest::longListScrollsWithinLimit()
{
    SelectorWindow window;
    window.give(40, 1);
    window.press(window.selector->trigger());
    AnchoredPopup *popup = window.selector->popup();
    // 40 rows of 32 plus 8 of padding need 1288, so the limit of 360 applies and the rest is
    // reached by scrolling.
    QCOMPARE(popup->width(), 200);
    QCOMPARE(popup->height(), 360);
    window.selector->closeMenu();

    window.selector->setPanel(PageMenuPanel::datePanel());
    window.selector->setSelectedFirst(true);
    window.selector->setMaxVisibleRows(10);
    window.selector->setSelectorWidth(94);
    window.give(31, 5);
    window.press(window.selector->trigger());
    const MenuSelectorGeometry geometry = window.selector->menuGeometry();
    QCOMPARE(geometry.visibleRows, 10);
    // The same popup object is measured again after the second opening. Row height and top padding
    // come from the selector's geometry because they depend on the measured labels; the 9 gaps and
    // the bottom padding are 15 each.
    QCOMPARE(popup->height(), 10 * geometry.rowHeight + 9 * 15 + geometry.padding.top() + 15);
}

void MenuSelectorTest::popupPlacement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("placed");
    // The expected rectangles keep a margin of 8 to the edges of an 800 by 600 host.
    const QSize panel(150, 200);
    QTest::newRow("over: top-left on top-left") << QRect(100, 100, 118, 46) << panel << true << QPoint()
                                                << QRect(100, 100, 150, 200);
    QTest::newRow("over, moved onto the border") << QRect(100, 100, 118, 46) << panel << true << QPoint(-1, -1)
                                                 << QRect(99, 99, 150, 200);
    // At y 500 the 200 high popup would end at 700, so it moves up to 600 - 8 - 200 = 392.
    QTest::newRow("over, near the bottom: moved up") << QRect(100, 500, 118, 46) << panel << true << QPoint()
                                                     << QRect(100, 392, 150, 200);
    // 700 does not fit even when moved up, so the popup starts at 8 and is cut to 600 - 16 = 584.
    QTest::newRow("over, taller than the host: cut") << QRect(100, 500, 118, 46) << QSize(150, 700) << true
                                                     << QPoint() << QRect(100, 8, 150, 584);
    // The same rule sideways: 800 - 8 - 150 = 642.
    QTest::newRow("over, near the right edge") << QRect(750, 100, 40, 46) << panel << true << QPoint()
                                               << QRect(642, 100, 150, 200);
    // The top is the anchor's lower edge plus the offset: 100 + 46 + 4 = 150.
    QTest::newRow("below, 4 down") << QRect(100, 100, 200, 46) << QSize(200, 100) << false << QPoint(0, 4)
                                   << QRect(100, 150, 200, 100);
}

void MenuSelectorTest::popupPlacement()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, size);
    QFETCH(bool, over);
    QFETCH(QPoint, offset);
    QFETCH(QRect, placed);
    AnchoredPopup::Placement placement;
    // Set to 0 so that the distance from the anchor comes from the offset alone.
    placement.gap = 0;
    placement.overAnchor = over;
    placement.offset = offset;
    QCOMPARE(AnchoredPopup::placeNextTo(anchor, size, QSize(800, 600), placement), placed);
}

void MenuSelectorTest::followsTheWorkspaceBrightness()
{
    SelectorWindow window;
    auto *appearance = new WorkspaceAppearance(window.root.get(), true);
    window.give(3, 1);
    // Painting must come before reading, so each check below renders the selector afresh after the
    // brightness has changed.
    const auto background = [&] {
        window.selector->grab(); // paints, which picks up the brightness
        return window.selector->buttonStyle()->background->resolve({});
    };
    QCOMPARE(background(), QColor(Qt::white));
    appearance->setLight(false);
    // Black at roughly half opacity. fromRgba keeps the alpha byte, which the QColor constructor
    // taking a QRgb would ignore.
    QCOMPARE(background(), QColor::fromRgba(0x80000000u));
    appearance->setLight(true);
    QCOMPARE(background(), QColor(Qt::white));
}

void MenuSelectorTest::longLabelIsElidedOnOneLine()
{
    SelectorWindow window;
    window.selector->setCompact(true);
    window.selector->setSelectorWidth(108);
    window.give(3, 1);
    const QString longLabel = QStringLiteral("一个非常非常长的状态名称");
    window.selector->setLabel(longLabel);
    // A label far too wide for 108 neither widens the selector nor wraps it onto a second line.
    QCOMPARE(window.selector->size(), QSize(108, 46));
    QCOMPARE(window.selector->label(), longLabel);
    // Only the shown text is shortened and ends in an ellipsis; label() still returns the full
    // one. The short label afterwards proves that the shortening is worked out again for each new
    // text.
    QVERIFY(window.selector->shownLabel().endsWith(QChar(0x2026)));
    window.selector->setLabel(QStringLiteral("草稿"));
    QCOMPARE(window.selector->shownLabel(), QStringLiteral("草稿"));
}

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MenuSelectorTest)
#include "tst_menu_selector.moc"
