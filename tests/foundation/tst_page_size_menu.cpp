/*
 * Checks the menu that picks the number of rows per page: which sizes it offers, where it opens,
 * and how mouse, keyboard, busy state and destruction affect it. The static functions for sizes
 * and geometry are tested with plain data. The other tests build a MenuWindow, click its trigger
 * and look widgets up by key, reading the results from the lists its callbacks fill. Motion is
 * reduced before each test, so the menu opens and closes at once; the last test turns animation
 * back on to see the states between.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/pager/page_size_menu.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/ui_metrics.h"
#include "support/keys.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

using Geometry = PageSizeMenu::Geometry;
// Has to come before the first use of Geometry as a data column, because it specialises a template
// for the type.
Q_DECLARE_METATYPE(Geometry)

namespace {

// The console's window: a navigator whose home holds the pager, at the top
// or pushed to the bottom edge.
struct MenuWindow
{
    // Builds the whole tree before showing it, so that the layouts have settled the pager's place
    // by the time a test reads positions.
    explicit MenuWindow(int pageSize = 10, bool atBottom = false)
        : root(std::make_unique<QWidget>())
    {
        root->resize(900, 600);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(root.get());
        layout->addWidget(navigator);
        auto *home = new QWidget;
        auto *column = new QVBoxLayout(home);
        column->setContentsMargins(0, 0, 0, 0);
        if (atBottom)
            column->addStretch(1);
        pager = new TablePagination;
        // Page 1 of 95 rows, not busy. With 10 rows per page that makes 10 pages, so the next
        // button has somewhere to go.
        pager->setState(1, pageSize, 95, false);
        // Both callbacks capture this, so a MenuWindow has to stay where it was built and must not
        // be moved.
        pager->setOnPageChanged([this](qint64 page) { pages.append(page); });
        pager->setOnPageSizeChanged([this](int size) { sizes.append(size); });
        column->addWidget(pager);
        if (!atBottom)
            column->addStretch(1);
        navigator->setHome(home);
        root->show();
        // Focus checks work only in an active window. If activation fails there is just a warning
        // here, and the tests that check hasFocus are then the ones to fail.
        QApplication::setActiveWindow(root.get());
        if (!QTest::qWaitForWindowActive(root.get()))
            qWarning("window not active");
    }

    PageSizeMenu *menu() const { return pager->pageSizeMenu(); }
    AppButton *trigger() const { return byKey<AppButton>(root.get(), "table-page-size"); }
    // Finds only visible widgets, so a null result means that the menu is not on screen. It
    // searches from root, which keeps it usable after the pager is gone, unlike menu().
    QWidget *surface() const { return visibleByKey(root.get(), "table-page-size-menu"); }
    AppButton *option(int size) const
    {
        return visibleByKey<AppButton>(root.get(), QStringLiteral("table-page-size-option-%1").arg(size));
    }
    // A real click on the trigger and not a call that opens: used on an open menu, it closes it.
    void open() const { QTest::mouseClick(trigger(), Qt::LeftButton); }

    std::unique_ptr<QWidget> root;
    // This pointer and the next do not own their widgets. They dangle once destroyedWhileOpen has
    // deleted the pager or the root.
    RootNavigator *navigator = nullptr;
    TablePagination *pager = nullptr;
    QList<qint64> pages;
    QList<int> sizes;
};

} // namespace

class PageSizeMenuTest : public QObject
{
    Q_OBJECT

private slots:
    // Also puts the shared setting right again should the animation test stop halfway, since a
    // failed check returns before its last lines.
    void init() { UiMetrics::instance().setReducedMotion(true); }

    void offeredSizes_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QList<int>>("expected");
        const QList<int> standard{10, 20, 30, 50, 100};
        QTest::newRow("standard") << 20 << standard;
        // A size outside the standard list is inserted in order, not appended: 15 lands between 10
        // and 20. A standard size such as 20 is not listed twice, and sizes of zero or less are
        // left out.
        QTest::newRow("between") << 15 << QList<int>{10, 15, 20, 30, 50, 100};
        QTest::newRow("above all") << 200 << QList<int>{10, 20, 30, 50, 100, 200};
        QTest::newRow("below all") << 5 << QList<int>{5, 10, 20, 30, 50, 100};
        QTest::newRow("zero is not offered") << 0 << standard;
        QTest::newRow("negative is not offered") << -5 << standard;
    }
    void offeredSizes()
    {
        QFETCH(int, pageSize);
        QFETCH(QList<int>, expected);
        QCOMPARE(PageSizeMenu::offeredSizes(pageSize), expected);
    }

    void geometry_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("overlay");
        QTest::addColumn<QMargins>("insets");
        QTest::addColumn<int>("widest");
        QTest::addColumn<int>("tallest");
        QTest::addColumn<Geometry>("expected");
        // The expected numbers follow from a gap of 4 to the anchor, a margin of 8 to the
        // overlay's edge and 8 of the menu's own height and width around the items. For the first
        // row the top is 100 + 40 + 4 = 144, the height 5 x 32 + 8 = 168 and the item width 128 -
        // 8 = 120.
        const QSize window(800, 600);
        // Five items of 32: 168 wanted.
        QTest::newRow("room below") << QRect(100, 100, 128, 40) << window << QMargins() << 100 << 20
                                    << Geometry{QRect(100, 144, 128, 168), false, QSize(120, 32)};
        // Below, the menu would start at 584 and have to end by 592, leaving 8. Above there are
        // 540 - 4 - 8 = 528, so the full 168 fit and the top is 540 - 4 - 168 = 368.
        QTest::newRow("near the bottom opens upwards")
            << QRect(100, 540, 128, 40) << window << QMargins() << 100 << 20
            << Geometry{QRect(100, 368, 128, 168), true, QSize(120, 32)};
        // Neither side has room for 168. Below there are 192 - 144 = 48 and above 100 - 4 - 8 =
        // 88, so the larger side wins and the height is cut to 88.
        QTest::newRow("upwards limited to the room above")
            << QRect(100, 100, 128, 40) << QSize(800, 200) << QMargins() << 100 << 20
            << Geometry{QRect(100, 8, 128, 88), true, QSize(120, 32)};
        // Below there are 142 - 74 = 68 and above only 30 - 4 - 8 = 18. Being too short below is
        // not enough to turn the menu round.
        QTest::newRow("short below but less above stays below")
            << QRect(100, 30, 128, 40) << QSize(800, 150) << QMargins() << 100 << 20
            << Geometry{QRect(100, 74, 128, 68), false, QSize(120, 32)};
        // Both sides come out negative; the height must be held at 0 and not turn into an invalid
        // rectangle. The left edge moves from 0 to the margin of 8.
        QTest::newRow("no room either side") << QRect(0, 0, 128, 40) << QSize(800, 40) << QMargins() << 100 << 20
                                             << Geometry{QRect(8, 44, 128, 0), false, QSize(120, 32)};
        // The menu is as wide as the anchor or the widest item, whichever is larger. In the next
        // row the item height grows from its minimum of 32 to 40, giving 5 x 40 + 8 = 208.
        QTest::newRow("wide item widens the menu") << QRect(100, 100, 128, 40) << window << QMargins() << 150 << 20
                                                   << Geometry{QRect(100, 144, 150, 168), false, QSize(142, 32)};
        QTest::newRow("tall item") << QRect(100, 100, 128, 40) << window << QMargins() << 100 << 40
                                   << Geometry{QRect(100, 144, 128, 208), false, QSize(120, 40)};
        // The overlay's width limits the anchor's: 100 - 2 x 8 = 84. In the next row the menu
        // keeps its width and slides left instead, to 800 - 8 - 128 = 664.
        QTest::newRow("narrow overlay") << QRect(50, 100, 128, 40) << QSize(100, 600) << QMargins() << 100 << 20
                                        << Geometry{QRect(8, 144, 84, 168), false, QSize(76, 32)};
        QTest::newRow("right edge") << QRect(750, 100, 128, 40) << window << QMargins() << 100 << 20
                                    << Geometry{QRect(664, 144, 128, 168), false, QSize(120, 32)};
        // Insets shrink the usable area before the margin applies. The left edge becomes 20 + 8 =
        // 28, and the lower limit 600 - 500 - 8 = 92 lies above the anchor's end, so the menu
        // opens upwards.
        QTest::newRow("insets") << QRect(0, 100, 128, 40) << window << QMargins(20, 0, 0, 500) << 100 << 20
                                << Geometry{QRect(28, 8, 128, 88), true, QSize(120, 32)};
    }
    void geometry()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, overlay);
        QFETCH(QMargins, insets);
        QFETCH(int, widest);
        QFETCH(int, tallest);
        QFETCH(Geometry, expected);
        // The final argument is the number of items, five in every row of the table.
        const Geometry actual = PageSizeMenu::geometryFor(anchor, overlay, insets, widest, tallest, 5);
        QCOMPARE(actual.rect, expected.rect);
        QCOMPARE(actual.upwards, expected.upwards);
        QCOMPARE(actual.itemSize, expected.itemSize);
    }

    void opensBelowWithTheCurrentSizeFocused()
    {
        MenuWindow window(20);
        window.open();
        QVERIFY(window.surface());
        QVERIFY(visibleByKey(window.root.get(), "table-page-size-transition"));
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Open);
        QVERIFY(!window.menu()->lastGeometry().upwards);
        QVERIFY(window.option(20)->hasFocus());
        QCOMPARE(window.option(20)->text(), QStringLiteral("20 条/页"));
        // The point at y = height is the first row under the trigger. It is mapped to the
        // navigator because the menu's geometry uses those coordinates.
        const QPoint below = window.trigger()->mapTo(window.navigator, QPoint(0, window.trigger()->height()));
        QCOMPARE(window.menu()->lastGeometry().rect.top(), below.y() + 4);
    }

    void choosing_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QList<int>>("asked");
        QTest::newRow("another size") << 50 << QList<int>{50};
        // Choosing the current size closes the menu like any other choice but must not report a
        // change, as the table would reload for nothing.
        QTest::newRow("the same size") << 20 << QList<int>{};
    }
    void choosing()
    {
        QFETCH(int, choice);
        QFETCH(QList<int>, asked);
        MenuWindow window(20);
        window.open();
        QTest::mouseClick(window.option(choice), Qt::LeftButton);
        QCOMPARE(window.sizes, asked);
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Closed);
        QVERIFY(!window.surface());
    }

    void unusualSizeIsListedSelected()
    {
        MenuWindow window(15);
        QCOMPARE(window.trigger()->text(), QStringLiteral("15 条/页"));
        window.open();
        AppButton *ten = window.option(10);
        AppButton *fifteen = window.option(15);
        AppButton *twenty = window.option(20);
        QVERIFY(ten && fifteen && twenty);
        QVERIFY(ten->y() < fifteen->y() && fifteen->y() < twenty->y());
        // The current size is marked by its weight, 700 against 400 for the others, as well as by
        // the focus.
        QCOMPARE(fifteen->effectiveStyle().textStyle->weight, 700);
        QCOMPARE(ten->effectiveStyle().textStyle->weight, 400);
        QVERIFY(fifteen->hasFocus());
    }

    void keyboard()
    {
        MenuWindow window(20);
        window.open();
        QTest::keyClick(window.option(20), Qt::Key_Down);
        QVERIFY(window.option(30)->hasFocus());
        // Keys go to the item that should hold the focus by now: 30 back to 20, then 20 to 10. The
        // next Up on 10 stays there, since the focus does not wrap round to the end.
        QTest::keyClick(window.option(30), Qt::Key_Up);
        QTest::keyClick(window.option(20), Qt::Key_Up);
        QVERIFY(window.option(10)->hasFocus());
        QTest::keyClick(window.option(10), Qt::Key_Up);
        QVERIFY(window.option(10)->hasFocus());
        QTest::keyClick(window.option(10), Qt::Key_Escape);
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Closed);
        QVERIFY(!window.surface());
        QVERIFY(window.sizes.isEmpty());
    }

    void triggerTogglesTheMenu()
    {
        MenuWindow window;
        window.open();
        QVERIFY(window.surface());
        // The trigger lies outside the menu too. If the press closed the menu as an outside press
        // and the click then opened it again, the surface would still be there.
        window.open();
        QVERIFY(!window.surface());
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Closed);
        window.open();
        QVERIFY(window.surface());
    }

    void outsidePressPassesThrough()
    {
        MenuWindow window;
        window.open();
        QVERIFY(window.surface());
        // One click does two things: it closes the menu and still reaches the next button, which
        // asks for page 2.
        QTest::mouseClick(byKey<AppButton>(window.root.get(), "table-page-next"), Qt::LeftButton);
        QVERIFY(!window.surface());
        QCOMPARE(window.pages, QList<qint64>{2});
        QVERIFY(window.sizes.isEmpty());
    }

    void opensUpwardsAtTheBottom()
    {
        MenuWindow window(10, true);
        window.open();
        QVERIFY(window.surface());
        const Geometry geometry = window.menu()->lastGeometry();
        QVERIFY(geometry.upwards);
        const int triggerTop = window.trigger()->mapTo(window.navigator, QPoint(0, 0)).y();
        // QRect::bottom() is top + height - 1, hence the + 1. The menu's end then lies 4 above the
        // trigger, the same gap as below.
        QCOMPARE(geometry.rect.bottom() + 1, triggerTop - 4);
        QVERIFY(geometry.rect.height() > 0);
    }

    void busyDisablesTheTrigger()
    {
        MenuWindow window;
        window.pager->setState(1, 10, 95, true);
        QVERIFY(!window.trigger()->isEnabled());
        window.open();
        QVERIFY(!window.surface());
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Closed);
    }

    void busyWhileOpenDisablesTheItems()
    {
        MenuWindow window;
        window.open();
        // The menu stays on screen when the pager becomes busy, so the items themselves have to
        // refuse the click.
        window.pager->setState(1, 10, 95, true);
        QVERIFY(!window.option(20)->isEnabled());
        QTest::mouseClick(window.option(20), Qt::LeftButton);
        QVERIFY(window.sizes.isEmpty());
    }

    void destroyedWhileOpen_data()
    {
        QTest::addColumn<bool>("wholeWindow");
        QTest::newRow("the pager") << false;
        QTest::newRow("the window") << true;
    }
    void destroyedWhileOpen()
    {
        QFETCH(bool, wholeWindow);
        MenuWindow window;
        window.open();
        QVERIFY(window.surface());
        if (wholeWindow)
            window.root.reset();
        else
            delete window.pager;
        // Objects given to deleteLater would otherwise wait for the event loop. Deleting them now
        // makes the rest of the test run against what is truly left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!wholeWindow) {
            // The menu lies over the navigator, which outlives the pager, so it has to be removed
            // along with its owner. The click afterwards checks that nothing left in the navigator
            // still reaches for the deleted pager.
            QVERIFY(!visibleByKey(window.root.get(), "table-page-size-menu"));
            QTest::mouseClick(window.navigator, Qt::LeftButton);
        }
    }

    void animatesUnlessMotionIsReduced()
    {
        UiMetrics::instance().setReducedMotion(false);
        MenuWindow window;
        window.open();
        // Nothing lets the 100 ms run here: the menu is still opening.
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Opening);
        // The trigger turns the menu round even before it has finished opening.
        window.open();
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Closing);
        // A click during the closing animation does nothing.
        QTest::mouseClick(window.option(50), Qt::LeftButton);
        QVERIFY(window.sizes.isEmpty());
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Closing);
        // Escape also runs the closing animation rather than cutting it off.
        window.open();
        // The click just before this came while the menu was closing. It must not open it again,
        // so the animation runs on to Closed.
        QTRY_COMPARE_WITH_TIMEOUT(window.menu()->menuState(), PageSizeMenu::MenuState::Closed, 10000);
        window.open();
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Opening);
        QTest::keyClick(window.option(10), Qt::Key_Escape);
        QCOMPARE(window.menu()->menuState(), PageSizeMenu::MenuState::Closing);
        // The surface stays visible until the closing animation has ended, and only then
        // disappears.
        QVERIFY(window.surface());
        // Switched while the animation is still running; the menu must reach Closed all the same
        // and not stop halfway.
        UiMetrics::instance().setReducedMotion(true);
        QTRY_COMPARE_WITH_TIMEOUT(window.menu()->menuState(), PageSizeMenu::MenuState::Closed, 10000);
        QVERIFY(!window.surface());
    }
};

// Starts a full QApplication, which the widgets, focus and window activation used above require.
QTEST_MAIN(PageSizeMenuTest)
#include "tst_page_size_menu.moc"
