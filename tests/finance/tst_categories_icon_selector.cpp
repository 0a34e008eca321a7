/*
 * Drives the icon selector with simulated mouse and key events in a test window, over a catalog
 * fed by a fake service. The Chooser fixture wires repository, catalog, selection and selector
 * together, loads the icons and leaves the request record empty. A test then opens the menu and
 * clicks, drags or scrolls tiles. It checks tile positions, the state of the selection and the
 * requests sent. Replies that differ from the fixture's have to be registered before the action
 * that triggers them.
 */
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "finance/ui/categories/delete_icon_mask.h"
#include "finance/ui/categories/icon_selector.h"
#include "finance/ui/categories/icon_tile.h"
#include "finance_service_fixture.h"
#include "foundation/ui/ui_metrics.h"
#include "support/fake_scheduler.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The repository needs a download function; this one finishes with an empty file and touches no
// network.
QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

// Acts as a file dialog that was cancelled: it finishes without a file.
QCoro::Task<std::optional<PickedFile>> pickNothing()
{
    co_return std::nullopt;
}

const QString iconsPath = QStringLiteral("/api/finance/icons");
const QString orderPath = QStringLiteral("/api/finance/icons/order");

// Ids run from "1" to the count in list order, so the icon with id n starts in slot n - 1. Many
// positions below are worked out from that.
Json iconsJson(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(Json{{"id", std::to_string(i)}, {"url", "https://img.test/" + std::to_string(i) + ".png"}});
    return list;
}

// Reading each entry as a string also checks the format sent: an id written as a number would make
// get() throw.
QStringList idTexts(const Json &list)
{
    QStringList out;
    for (const Json &each : list)
        out.append(QString::fromStdString(each.get<std::string>()));
    return out;
}

// One selector on the window's home page over a catalog of `count` icons;
// icon 2 is used by a category.
struct Chooser : FinanceServiceFixture
{
    // Members are built in this order and destroyed in reverse. The repository takes the client of
    // the base class, and the catalog takes the repository.
    RemoteFinanceRepository repository{client, &noDownload};
    FinanceIconCatalog catalog{repository};
    // Declared before the window so that it is destroyed after it: the selector inside the window
    // works on a raw pointer to this selection.
    std::unique_ptr<FinanceIconSelection> selection;
    ScreenWindow window;
    // Not owned here. The layout makes the selector a child of the window's home page, which
    // deletes it.
    IconSelector *selector = nullptr;
    QList<std::optional<DomainId>> chosen;

    explicit Chooser(int count = 4, bool picker = true)
    {
        // Both replies have to be in place before the load below sends its request.
        service.on("GET", iconsPath, FakeService::envelope(iconsJson(count)));
        service.on("PUT", orderPath, FakeService::envelope(nullptr));
        // The callbacks stand for the editing form: the one comparing with "2" marks that icon as
        // used, and the next records every choice in `chosen`. An empty picker function leaves out
        // the upload tile.
        selection = std::make_unique<FinanceIconSelection>(
            catalog, [] { return true; }, [](const DomainId &id) { return id.value() == QStringLiteral("2"); },
            [this](std::optional<DomainId> id) { chosen.append(id); }, picker ? &pickNothing : FinanceIconPicker(),
            std::nullopt);
        runTask(catalog.load());
        // Drops the request of the load, so that the tests count from zero.
        service.takeRequests();
        selector = new IconSelector(selection.get(), true, QStringLiteral("picker"), nullptr, 32, nullptr);
        auto *layout = new QVBoxLayout(window.home);
        layout->addWidget(selector);
        layout->addStretch(1);
        window.home->show();
        QTRY_VERIFY(selector->isVisible());
    }

    // The selection is disposed while the window, the catalog and `chosen` still exist, since its
    // callback writes to `chosen`.
    ~Chooser() { selection->dispose(); }

    // Needed before the tile area or a tile is used. The area is tested for null first because it
    // may not be there yet. A failed check returns from this helper only, and the calling test
    // goes on.
    void open()
    {
        QTest::mouseClick(selector->anchorButton(), Qt::LeftButton);
        QTRY_VERIFY(selector->menuOpen());
        QTRY_VERIFY(selector->tileArea() && selector->tileArea()->isVisible());
    }

    // Gives null while no such tile exists, which is also the case for icons not yet scrolled into
    // view.
    IconTile *tile(int id) const { return window.find<IconTile>(IconSelector::optionKey(DomainId(QString::number(id)))); }

    //! The middle of slot `slot` on the screen.
    QPoint slotCentre(int slot) const
    {
        // Tiles are 64 pixels square, so 32 leads from a slot's top left corner to its middle.
        return selector->tileArea()->mapToGlobal(IconSelector::slotPosition(slot) + QPoint(32, 32));
    }

    void press(IconTile *dragged) { QTest::mousePress(dragged, Qt::LeftButton, {}, QPoint(32, 32)); }
    // The event goes to the dragged tile even when the point lies outside it. The local position
    // is worked out anew each time because scrolling may have moved the tile.
    void moveTo(IconTile *dragged, QPoint global) { QTest::mouseMove(dragged, dragged->mapFromGlobal(global)); }
    void release(IconTile *dragged, QPoint global)
    {
        QTest::mouseRelease(dragged, Qt::LeftButton, {}, dragged->mapFromGlobal(global));
    }

    //! Lifts icon `id` and carries it to `global`.
    void carry(int id, QPoint global)
    {
        IconTile *dragged = tile(id);
        QVERIFY(dragged);
        press(dragged);
        const QPoint start = dragged->mapToGlobal(QPoint(32, 32));
        // The first move only has to pass the platform's drag distance, so that the tile is lifted
        // before it travels. With a distance of 10 it is 12 pixels.
        moveTo(dragged, start + QPoint(QApplication::startDragDistance() + 2, 0));
        QVERIFY(selector->draggedIndex());
        moveTo(dragged, global);
    }

    // Reads the order from the catalog, not from the tiles. It needs a loaded catalog, as icons()
    // is dereferenced.
    QStringList order() const
    {
        QStringList ids;
        for (const FinanceIcon &icon : *catalog.icons())
            ids.append(icon.id.value());
        return ids;
    }
};

} // namespace

class IconSelectorTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and data row. Positions are compared right after an
    // event, without waiting for an animation to end.
    void init() { UiMetrics::instance().setReducedMotion(true); }

    // Tiles are 64 pixels wide with gaps of 8. Three icons and the upload tile need 4 * 64 + 3 * 8
    // = 280. Ten icons and upload make eleven tiles: a full row of 6 * 64 + 5 * 8 = 424 and a
    // second row, 136 high in all.
    void theTileAreaFitsSixTilesARow_data()
    {
        QTest::addColumn<int>("icons");
        QTest::addColumn<bool>("picker");
        QTest::addColumn<QSize>("area");
        QTest::newRow("three and upload") << 3 << true << QSize(280, 64);
        QTest::newRow("ten and upload") << 10 << true << QSize(424, 136);
        QTest::newRow("one without upload") << 1 << false << QSize(64, 64);
    }

    void theTileAreaFitsSixTilesARow()
    {
        QFETCH(int, icons);
        QFETCH(bool, picker);
        QFETCH(QSize, area);
        Chooser c(icons, picker);
        c.open();
        QCOMPARE(c.selector->tileArea()->size(), area);
        QCOMPARE(bool(c.window.find(IconSelector::uploadKey)), picker);
        // The catalog was ready: opening sent nothing.
        QCOMPARE(c.service.requests().size(), 0);
    }

    void aTallMenuScrollsUnderItsMaximum()
    {
        // Forty icons and the upload tile fill seven rows, 7 * 64 + 6 * 8 = 496 pixels, which has
        // to be more than the maximum height for this test to mean anything.
        Chooser c(40);
        c.open();
        QCOMPARE(c.selector->menuScroll()->height(), IconSelector::menuMaximumHeight);
        QVERIFY(c.selector->menuScroll()->verticalScrollBar()->maximum() > 0);
    }

    void fiveHundredIconsAreMadeAsTheyComeIntoView()
    {
        Chooser c(500);
        c.open();
        QVERIFY(c.tile(1));
        QVERIFY(!c.tile(500));
        QScrollBar *bar = c.selector->menuScroll()->verticalScrollBar();
        // The tiles of the new position must exist as soon as the bar has moved; the next check
        // does not wait.
        bar->setValue(bar->maximum());
        QVERIFY(c.tile(500));
        QCOMPARE(c.tile(500)->pos(), IconSelector::slotPosition(499));
        QCOMPARE(c.tile(500)->accessibleName(), QStringLiteral("图标 500"));
    }

    void aDragNearTheBottomScrollsTheMenu()
    {
        Chooser c(60);
        FakeScheduler timers;
        // With the fake scheduler, scrolling advances only when the test moves the clock. It is
        // set before the menu opens and the drag starts.
        c.selector->setScheduler(timers);
        c.open();
        QWidget *view = c.selector->menuScroll()->viewport();
        // 20 pixels below the visible part, so that the drag counts as being at the lower edge.
        const QPoint below = view->mapToGlobal(QPoint(40, view->height() + 20));
        c.carry(1, below);
        QVERIFY(c.selector->isAutoScrolling());
        QScrollBar *bar = c.selector->menuScroll()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        // Icon 50 sits at index 49, in the ninth row, 576 pixels from the top, and has no tile
        // yet.
        QVERIFY(!c.tile(50));
        timers.advance(std::chrono::milliseconds(160));
        QCOMPARE(bar->value(), 200);
        // The tiles that scroll into view are made on the way.
        QVERIFY(c.tile(50));
        // Tile 1 has left the visible part by now but must still exist, because it holds the mouse
        // until the release.
        c.release(c.tile(1), below);
        QVERIFY(!c.selector->isAutoScrolling());
    }

    void theAnchorNeedsATile_data()
    {
        QTest::addColumn<int>("icons");
        QTest::addColumn<bool>("picker");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty, no picker") << 0 << false << false;
        QTest::newRow("empty with upload") << 0 << true << true;
        QTest::newRow("icons") << 2 << false << true;
    }

    // The menu stays closed here: the anchor's state has to be right from the loaded catalog
    // alone.
    void theAnchorNeedsATile()
    {
        QFETCH(int, icons);
        QFETCH(bool, picker);
        QFETCH(bool, enabled);
        Chooser c(icons, picker);
        QCOMPARE(c.selector->anchorButton()->isEnabled(), enabled);
        QCOMPARE(c.selector->anchorButton()->toolTip(), QStringLiteral("选择图标"));
        // Switching the control off wins even in the rows where there are tiles to show.
        c.selector->setControlEnabled(false);
        QVERIFY(!c.selector->anchorButton()->isEnabled());
    }

    // `dragged` is an icon id, whereas `slot` counts from zero. The dragged icon ends up exactly
    // in the slot named: icon 1 on slot 3 lands behind icon 4, not in front of it.
    void aDropReordersWithTheIconInThatSlot_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("fourth onto first") << 4 << 0 << QStringList{"4", "1", "2", "3"};
        QTest::newRow("first onto fourth") << 1 << 3 << QStringList{"2", "3", "4", "1"};
        QTest::newRow("second onto third") << 2 << 2 << QStringList{"1", "3", "2", "4"};
    }

    void aDropReordersWithTheIconInThatSlot()
    {
        QFETCH(int, dragged);
        QFETCH(int, slot);
        QFETCH(QStringList, order);
        Chooser c;
        c.open();
        // Kept from before the drag, because the release has to go to the widget that got the
        // press.
        IconTile *tile = c.tile(dragged);
        c.carry(dragged, c.slotCentre(slot));
        QCOMPARE(c.selector->hoverSlot(), std::optional<int>(slot));
        c.release(tile, c.slotCentre(slot));
        QVERIFY(!c.selector->draggedIndex());
        // The request goes out asynchronously, so it is waited for before it is read.
        QTRY_COMPARE(c.service.requests().size(), 1);
        const RecordedRequest sent = c.service.requests().first();
        QCOMPARE(sent.path, orderPath);
        // The request carries the order before the drop next to the new one.
        QCOMPARE(idTexts(sent.json()["previous_ids"]), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(idTexts(sent.json()["ordered_ids"]), order);
        QCOMPARE(c.order(), order);
        // The menu stays open after a drop.
        QVERIFY(c.selector->menuOpen());
    }

    void aDropOutsideEverySlotChangesNothing()
    {
        Chooser c;
        c.open();
        IconTile *tile = c.tile(4);
        // Inside the tile area over the upload tile, which is no slot.
        const QPoint beside = c.selector->tileArea()->mapToGlobal(IconSelector::slotPosition(4) + QPoint(32, 32));
        // Hovers over a real slot first and then leaves the area to the left, so the release also
        // shows that the earlier slot is forgotten.
        c.carry(4, c.slotCentre(0));
        c.moveTo(tile, c.selector->tileArea()->mapToGlobal(QPoint(-40, 32)));
        c.release(tile, c.selector->tileArea()->mapToGlobal(QPoint(-40, 32)));
        IconTile *first = c.tile(1);
        c.carry(1, beside);
        // Four icons fill slots 0 to 3. Position 4 belongs to the upload tile and takes no drop.
        QCOMPARE(c.selector->hoverSlot(), std::nullopt);
        c.release(first, beside);
        QVERIFY(!c.selector->draggedIndex());
        // A reorder would show the new order at once and run until answered.
        QVERIFY(!c.selection->reordering());
        QCOMPARE(c.order(), (QStringList{"1", "2", "3", "4"}));
    }

    void theTilesBeforeTheHoverSlotMoveAside()
    {
        Chooser c(5);
        c.open();
        c.carry(4, c.slotCentre(0));
        QCOMPARE(c.selector->hoverSlot(), std::optional<int>(0));
        // Icons 1 to 3 show one slot to the right; 5 stays; 4's place is empty.
        for (int id = 1; id <= 3; ++id)
            QCOMPARE(c.tile(id)->pos(), IconSelector::slotPosition(id));
        // Icon 5 lies behind the place that icon 4 left, so a move towards the front does not
        // shift it.
        QCOMPARE(c.tile(5)->pos(), IconSelector::slotPosition(4));
        QVERIFY(c.tile(4)->lifted());
        QVERIFY(c.window.find(IconSelector::dragPreviewKey));
        // Escape ends the drag and the tiles go back.
        QTest::keyClick(c.tile(4), Qt::Key_Escape);
        QVERIFY(!c.selector->draggedIndex());
        QVERIFY(!c.tile(4)->lifted());
        QCOMPARE(c.tile(1)->pos(), IconSelector::slotPosition(0));
    }

    void anIconRemovedElsewhereEndsTheDrag()
    {
        Chooser c;
        c.open();
        c.carry(3, c.slotCentre(0));
        // Another chooser deleted icon 3 meanwhile.
        QList<FinanceIcon> left = *c.catalog.icons();
        // Index 2 holds icon 3, the one being dragged.
        left.removeAt(2);
        c.catalog.replace(left);
        QVERIFY(!c.selector->draggedIndex());
        // The drag ends at once, but the tile itself may go a little later, hence the wait.
        QTRY_VERIFY(!c.tile(3));
        // Icons 1 and 2 keep slots 0 and 1, and icon 4 closes the gap by moving from slot 3 to
        // slot 2.
        for (int id : {1, 2, 4})
            QCOMPARE(c.tile(id)->pos(), IconSelector::slotPosition(id == 4 ? 2 : id - 1));
    }

    void noDragWhileReordering()
    {
        Chooser c;
        // Replaces the fixture's reply with one that does not arrive, which keeps the reorder
        // running for the rest of the test.
        c.service.on("PUT", orderPath, FakeReply::never());
        c.open();
        IconTile *tile = c.tile(4);
        c.carry(4, c.slotCentre(0));
        c.release(tile, c.slotCentre(0));
        QTRY_VERIFY(c.selection->reordering());
        IconTile *again = c.tile(1);
        c.press(again);
        c.moveTo(again, again->mapToGlobal(QPoint(32, 32)) + QPoint(20, 0));
        QVERIFY(!c.selector->draggedIndex());
        // Ends the press, so the mouse button does not stay down after the test.
        c.release(again, again->mapToGlobal(QPoint(32, 32)));
    }

    void aRightClickTogglesTheMask()
    {
        Chooser c;
        c.open();
        const QString mask = IconSelector::deleteKey(DomainId(QStringLiteral("3")));
        QTest::mouseClick(c.tile(3), Qt::RightButton);
        QVERIFY(visibleByKey(c.window.root.get(), mask));
        QVERIFY(visibleByKey(c.window.root.get(), DeleteIconMask::confirmKey));
        QTest::mouseClick(c.tile(3), Qt::RightButton);
        QVERIFY(!visibleByKey(c.window.root.get(), mask));
        // A used icon shows its message and no mask, each time.
        QTest::mouseClick(c.tile(2), Qt::RightButton);
        // Waits for the first message before the second click, so that the two are counted one
        // after the other.
        QTRY_COMPARE(c.window.toastTexts(QStringLiteral("error")).size(), 1);
        QTest::mouseClick(c.tile(2), Qt::RightButton);
        QTRY_COMPARE(c.window.toastTexts(QStringLiteral("error")),
                     QStringList(2, FinanceIconSelection::inUseMessage));
        QVERIFY(!visibleByKey(c.window.root.get(), IconSelector::deleteKey(DomainId(QStringLiteral("2")))));
    }

    void clickingAnotherTileClearsTheMarkAndChooses()
    {
        Chooser c;
        c.open();
        QTest::mouseClick(c.tile(3), Qt::RightButton);
        QVERIFY(c.selection->deleteCandidate());
        QTest::mouseClick(c.tile(4), Qt::LeftButton);
        QVERIFY(!c.selector->menuOpen());
        QCOMPARE(c.selection->deleteCandidate(), std::nullopt);
        QCOMPARE(c.selection->selectedId(), std::optional(DomainId(QStringLiteral("4"))));
        // Exactly one entry: marking icon 3 with the right button must not count as a choice.
        QCOMPARE(c.chosen, (QList<std::optional<DomainId>>{DomainId(QStringLiteral("4"))}));
    }

    void closingTheMenuClearsTheMark()
    {
        Chooser c;
        c.open();
        QTest::mouseClick(c.tile(3), Qt::RightButton);
        QVERIFY(c.selection->deleteCandidate());
        // An outside click only closes the menu.
        QTest::mouseClick(c.window.home, Qt::LeftButton, {}, QPoint(600, 600));
        QTRY_VERIFY(!c.selector->menuOpen());
        QCOMPARE(c.selection->deleteCandidate(), std::nullopt);
    }

    void theMaskDeletesTheMarkedIcon()
    {
        Chooser c;
        // The reply is tied to the address of icon 3; the order checked below shows that this icon
        // was removed and the others stayed.
        c.service.on("DELETE", iconsPath + QStringLiteral("/3"), FakeService::envelope(nullptr));
        c.open();
        QTest::mouseClick(c.tile(3), Qt::RightButton);
        auto *confirm = c.window.find<QAbstractButton>(DeleteIconMask::confirmKey);
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(c.order(), (QStringList{"1", "2", "4"}));
        QTRY_VERIFY(!c.tile(3));
        // Three icons and the upload tile remain, so the area is four tiles wide.
        QCOMPARE(c.selector->tileArea()->width(), IconSelector::tileAreaWidth(4));
    }

    void aCancelledUploadShowsNothing()
    {
        Chooser c;
        c.open();
        auto *upload = c.window.find<QAbstractButton>(IconSelector::uploadKey);
        QVERIFY(upload);
        QTest::mouseClick(upload, Qt::LeftButton);
        QVERIFY(!c.selector->menuOpen());
        // The picker is a coroutine, so the upload state is waited for. Only then do the missing
        // message and request prove anything.
        QTRY_VERIFY(!c.selection->uploading());
        QCOMPARE(c.window.toasts.size(), 0);
        QCOMPARE(c.service.requests().size(), 0);
    }

    void aFailedLoadOffersRetry()
    {
        Chooser c(0);
        c.service.on("GET", iconsPath, FakeService::failure(500, 50000, QStringLiteral("图标加载失败")));
        // The fixture's own load succeeded with an empty list, so the error has to come from a
        // second load, made after the failing reply is set.
        runTask(c.selection->load(true));
        c.open();
        auto *retry = c.window.find<QAbstractButton>(IconSelector::retryKey);
        QVERIFY(retry);
        QCOMPARE(retry->toolTip(), QStringLiteral("图标加载失败"));
        // Two tiles: the retry tile and the upload tile.
        QCOMPARE(c.selector->tileArea()->width(), IconSelector::tileAreaWidth(2));
        // The good reply must be registered before the click, because the retry sends its request
        // from there.
        c.service.on("GET", iconsPath, FakeService::envelope(iconsJson(2)));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(c.order(), (QStringList{"1", "2"}));
        QCOMPARE(c.selection->loadError(), std::nullopt);
    }
};

// Creates a full QApplication, which the widgets in these tests need.
QTEST_MAIN(IconSelectorTest)
#include "tst_categories_icon_selector.moc"
