/*
 * Checks pages, dialogs, confirmation bubbles and anchored popups on one navigator, using
 * simulated clicks and keys in a shown window. Window builds the navigator over a home, and
 * started() launches a page or dialog task and returns at once with a shared Outcome, so a test
 * can act on the open route and then read the answer. Most checks read `done` directly after the
 * pop or click, which requires routes to complete their awaiters synchronously. Widgets are found
 * by object name through byKey(), so the names set here are part of the tests.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/dialogs/popconfirm.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/workspace_appearance.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLabel>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The main window as the console builds it: a navigator as the central widget
// over a home with a text box and a button.
struct Window
{
    Window()
        : root(std::make_unique<QWidget>())
    {
        root->resize(800, 600);
        auto *layout = new QVBoxLayout(root.get());
        // Without margins the navigator fills the window, so points in the one are points in the
        // other.
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(root.get());
        layout->addWidget(navigator);
        home = new QWidget;
        home->setObjectName("home");
        auto *homeLayout = new QVBoxLayout(home);
        homeEdit = new QLineEdit(home);
        homeEdit->setObjectName("home-edit");
        homeButton = new QPushButton("home", home);
        homeButton->setObjectName("home-button");
        homeLayout->addWidget(homeEdit);
        homeLayout->addWidget(homeButton);
        homeLayout->addStretch(1);
        navigator->setHome(home);
        // Showing and activating come last: Qt gives keyboard focus only within an active window,
        // and the focus and key tests depend on it.
        root->show();
        QApplication::setActiveWindow(root.get());
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
    }

    // Owns the window and, through it, the navigator; the raw pointers below own nothing and
    // dangle once this is reset.
    std::unique_ptr<QWidget> root;
    RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
    QLineEdit *homeEdit = nullptr;
    QPushButton *homeButton = nullptr;
};

// A small dialog body with two inputs and a close button closing with "closed".
QWidget *dialogBody(const QString &key)
{
    auto *body = new QWidget;
    body->setObjectName(key);
    auto *layout = new QVBoxLayout(body);
    auto *first = new QLineEdit(body);
    // The key is a prefix: "lower" gives lower-first, lower-second and lower-close, so two bodies
    // open at once can be told apart.
    first->setObjectName(key + "-first");
    auto *second = new QLineEdit(body);
    second->setObjectName(key + "-second");
    auto *close = new QPushButton("close", body);
    close->setObjectName(key + "-close");
    // The button passes itself as the context, and closeAppDialog() works out from it which dialog
    // is meant.
    QObject::connect(close, &QPushButton::clicked, close, [close] { closeAppDialog(close, QStringLiteral("closed")); });
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(close);
    // At 320 by 200, centred in an 800 by 600 window, the body leaves wide strips of barrier for
    // the tests to click.
    body->setFixedSize(320, 200);
    return body;
}

// Fixes the result type to QString for the tests; nullopt means the dialog closed without a value.
QCoro::Task<std::optional<QString>> openText(QWidget *context, QWidget *content, AppDialogSettings settings)
{
    auto waiting = showAppDialog<QString>(context, content, std::move(settings));
    co_return co_await std::move(waiting);
}

// Shared between a test and the coroutine that fills it. `value` is only the default until `done`
// is true.
template<typename T>
struct Outcome
{
    bool done = false;
    T value{};
};

// Starts `task` and records its value once it ends, without a nested loop.
template<typename T>
QCoro::Task<> record(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    // The value is stored before the flag, so whoever sees `done` can read `value`.
    outcome->value = co_await std::move(task);
    outcome->done = true;
}

// The task from record() is dropped here. A QCoro task starts at once and its coroutine lives on
// without the handle, while record() holds the awaited task and the Outcome by value, so nothing
// on this stack is needed later.
template<typename T>
std::shared_ptr<Outcome<T>> started(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    record(std::move(task), outcome);
    return outcome;
}

// Near the lower left corner, in the route's own coordinates: a route 600 high gives (5, 595),
// well clear of a centred dialog.
QPoint barrierPoint(NavigatorRoute *route)
{
    return QPoint(5, route->height() - 5);
}

} // namespace

// Each slot that needs a navigator builds its own Window, so a route left open in one cannot reach
// the next.
class RootNavigatorTest : public QObject
{
    Q_OBJECT

private slots:
    void pushCompletesWithThePopResultAndPopToFirstClosesEverything()
    {
        Window window;
        QSignalSpy top(window.navigator, &RootNavigator::topRouteChanged);
        auto *page = new QLabel("page");
        RouteSettings pageSettings;
        pageSettings.key = "page-route";
        auto pageResult = started(window.navigator->push(page, pageSettings));
        QVERIFY(!window.home->isVisible());
        QVERIFY(page->isVisible());
        auto dialogResult = started(openText(page, dialogBody("d1"), {}));
        QCOMPARE(window.navigator->routes().size(), 2);
        QVERIFY(page->isVisible()); // a dialog leaves what is under it visible
        QVERIFY(!pageResult->done && !dialogResult->done);

        window.navigator->popToFirst();
        QVERIFY(pageResult->done);
        QVERIFY(dialogResult->done);
        // Closed without a value, a page answers with an invalid QVariant and a dialog with
        // nullopt.
        QVERIFY(!pageResult->value.isValid());
        QVERIFY(!dialogResult->value.has_value());
        QVERIFY(window.navigator->homeIsCurrent());
        QVERIFY(window.home->isVisible());
        // One signal for the push, one for the dialog and one for popToFirst(): closing two routes
        // together reports only the final top, and a null route stands for the home.
        QCOMPARE(top.size(), 3);
        QCOMPARE(top.last().at(0).value<NavigatorRoute *>(), nullptr);

        // A value pops through to the awaiter.
        auto again = started(window.navigator->push(new QLabel("again")));
        QVERIFY(window.navigator->pop(42));
        QVERIFY(again->done);
        QCOMPARE(again->value.toInt(), 42);
        // Only the home is left, and it cannot be popped.
        QVERIFY(!window.navigator->pop());
    }

    void barrierClickClosesOnlyWhereAllowed_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("not dismissible") << false;
    }

    void barrierClickClosesOnlyWhereAllowed()
    {
        QFETCH(bool, dismissible);
        Window window;
        int homeClicks = 0;
        QObject::connect(window.homeButton, &QPushButton::clicked, [&] { ++homeClicks; });
        AppDialogSettings settings;
        settings.barrierDismissible = dismissible;
        auto result = started(openText(window.home, dialogBody("d"), settings));
        NavigatorRoute *route = window.navigator->topRoute();
        QVERIFY(route && route->isDialog());
        QCOMPARE(route->barrierColor(), NavigatorRoute::standardBarrierColor());

        // The barrier lies over the home's button: the click never reaches it.
        const QPoint onButton = window.homeButton->mapTo(window.navigator, window.homeButton->rect().center());
        // Guards the test itself: if the dialog covered this point, the click would say nothing
        // about the barrier.
        QVERIFY(!route->content()->geometry().contains(onButton));
        QTest::mouseClick(route, Qt::LeftButton, {}, onButton);
        QCOMPARE(homeClicks, 0);
        QCOMPARE(result->done, dismissible);
        if (dismissible)
            QVERIFY(!result->value.has_value());
        else
            QVERIFY(window.navigator->isCurrent(route));
        // Closes the dialog that the second row leaves open; after the first row only the home
        // remains.
        window.navigator->popToFirst();
    }

    void closeAppDialogClosesOnlyItsOwnCurrentDialog()
    {
        Window window;
        auto *page = new QLabel("page");
        window.navigator->open(page);
        QWidget *lowerBody = dialogBody("lower");
        auto lower = started(openText(page, lowerBody, {}));
        QWidget *upperBody = dialogBody("upper");
        auto upper = started(openText(lowerBody, upperBody, {}));

        // From the lower dialog while another stands above it, and from a page.
        QVERIFY(!closeAppDialog(byKey<QLineEdit>(lowerBody, "lower-first"), "x"));
        QVERIFY(!closeAppDialog(page, "x"));
        QVERIFY(!closeAppDialog(nullptr));
        // The page, the lower and the upper dialog all stand: a refused call closes nothing,
        // neither its own dialog nor the one above it.
        QCOMPARE(window.navigator->routes().size(), 3);

        // Twice in a row from the upper dialog closes it once.
        QPushButton *close = byKey<QPushButton>(upperBody, "upper-close");
        QVERIFY(closeAppDialog(close, QStringLiteral("first")));
        // The button's dialog is no longer current, so the second call is refused and the answer
        // stays "first".
        QVERIFY(!closeAppDialog(close, QStringLiteral("second")));
        QVERIFY(upper->done);
        QCOMPARE(upper->value, std::optional<QString>("first"));
        QCOMPARE(window.navigator->routes().size(), 2);
        QVERIFY(!lower->done);

        // With the upper dialog gone the lower one is current again, so the same kind of call from
        // inside it now succeeds.
        QTest::mouseClick(byKey<QPushButton>(lowerBody, "lower-close"), Qt::LeftButton);
        QVERIFY(lower->done);
        QCOMPARE(lower->value, std::optional<QString>("closed"));
        QCOMPARE(window.navigator->routes().size(), 1); // the page stays
        QVERIFY(page->isVisible());
    }

    // Every way out other than the confirm button has to count as a refusal.
    void confirmActionAnswersTrueOnlyOnConfirm_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirm") << "confirm" << true;
        QTest::newRow("header close") << "close" << false;
        QTest::newRow("barrier") << "barrier" << false;
        QTest::newRow("escape") << "escape" << false;
    }

    void confirmActionAnswersTrueOnlyOnConfirm()
    {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        Window window;
        auto answer = started(confirmAction(window.homeButton, QStringLiteral("删除 角色A？")));
        NavigatorRoute *route = window.navigator->topRoute();
        QVERIFY(route);
        auto *message = byKey<QLabel>(route, "app-dialog-content");
        QVERIFY(message);
        QCOMPARE(message->text(), QStringLiteral("删除 角色A？"));
        // Plain text matters because the message can carry a name typed by a user; QLabel's
        // automatic format could render markup in it.
        QCOMPARE(message->textFormat(), Qt::PlainText);
        auto *confirm = byKey<DialogActionButton>(route, "dialog-confirm");
        QVERIFY(confirm);
        QCOMPARE(confirm->text(), QStringLiteral("确认"));
        QCOMPARE(confirm->type(), QStringLiteral("danger"));
        QCOMPARE(confirm->look().background, QColor::fromRgba(0xFFF56C6C));

        // Each branch ends the same dialog by another route. Escape goes to the focused widget as
        // a real key press would, or to the route when nothing has the focus.
        if (how == "confirm")
            QTest::mouseClick(confirm, Qt::LeftButton);
        else if (how == "close")
            QTest::mouseClick(byKey<AppButton>(route, "app-dialog-close"), Qt::LeftButton);
        else if (how == "barrier")
            QTest::mouseClick(route, Qt::LeftButton, {}, barrierPoint(route));
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : route, Qt::Key_Escape);
        QVERIFY(answer->done);
        QCOMPARE(answer->value, expected);
        QVERIFY(window.navigator->homeIsCurrent());
    }

    void dialogTrapsTheFocusAndGivesItBack()
    {
        Window window;
        // Gives the focus an owner before the dialog opens, so there is something to hand back at
        // the end.
        window.homeEdit->setFocus(Qt::MouseFocusReason);
        QVERIFY(window.homeEdit->hasFocus());
        QWidget *body = dialogBody("d");
        auto result = started(openText(window.home, body, {}));
        auto *first = byKey<QLineEdit>(body, "d-first");
        auto *second = byKey<QLineEdit>(body, "d-second");
        auto *close = byKey<QPushButton>(body, "d-close");
        // The first field takes the focus, and nothing below keeps it.
        QVERIFY(!window.homeEdit->hasFocus());
        // The focus may arrive only once events are processed, hence the retrying check.
        QTRY_VERIFY(first->hasFocus());

        QWidget *seen[3];
        // Three stops, three Tabs: from the first field to the second, to the close button, and
        // round to the first again.
        for (QWidget *&widget : seen) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            widget = QApplication::focusWidget();
        }
        QCOMPARE(seen[0], second);
        QCOMPARE(seen[1], close);
        QCOMPARE(seen[2], first); // wraps inside the dialog
        // Backwards from the first stop has to wrap as well, to the last one.
        QTest::keyClick(first, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), close);

        // Focus requested below the barrier is taken back into the dialog.
        window.homeButton->setFocus(Qt::OtherFocusReason);
        QVERIFY(!window.homeButton->hasFocus());
        // The focus may land on a widget inside the dialog or on the route itself; both keep the
        // keyboard above the barrier.
        QVERIFY(window.navigator->topRoute()->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == window.navigator->topRoute());

        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(result->done);
        // The focus returns to the widget that had it before the dialog opened, not to the home
        // button that asked for it in between.
        QCOMPARE(QApplication::focusWidget(), window.homeEdit);
    }

    void tabReadsAScrolledBodyAsOneBlockInItsOwnOrder()
    {
        // Two fields a row inside a scrolled body that takes Tab focus itself,
        // then a footer button: the keyboard reads the rows, then the footer,
        // whatever the body's scroll position.
        Window window;
        auto *body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        auto *scroller = new QScrollArea;
        scroller->setObjectName("s-body");
        // Makes the scroll area able to take Tab focus. Its name is absent from the expected
        // order, so Tab has to pass over it.
        scroller->setFocusPolicy(Qt::StrongFocus);
        scroller->setWidgetResizable(true);
        auto *rows = new QWidget;
        auto *grid = new QGridLayout(rows);
        QStringList expected;
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 2; ++column) {
                auto *edit = new QLineEdit;
                const QString key = QStringLiteral("s-%1-%2").arg(row).arg(column);
                edit->setObjectName(key);
                edit->setMinimumHeight(40);
                // Made in reverse, so the focus chain Qt keeps is not the visual one.
                grid->addWidget(edit, 5 - row, 1 - column);
            }
        }
        // Lists the names as seen on screen. s-5-1 was placed at grid row 0, column 0 and s-5-0
        // beside it, so they come first; s-0-0, at row 5, column 1, comes last.
        for (int shown = 0; shown < 6; ++shown)
            expected << QStringLiteral("s-%1-1").arg(5 - shown) << QStringLiteral("s-%1-0").arg(5 - shown);
        scroller->setWidget(rows);
        // Six rows of at least 40 pixels cannot fit into 120, so the body really scrolls.
        scroller->setFixedHeight(120);
        auto *footer = new QPushButton("footer");
        footer->setObjectName("s-footer");
        layout->addWidget(scroller);
        layout->addWidget(footer);
        body->setFixedSize(320, 200);
        auto result = started(openText(window.home, body, {}));
        QTRY_VERIFY(QApplication::focusWidget() && body->isAncestorOf(QApplication::focusWidget()));
        // Scrolled to the end first: the rows out of view above stay first.
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        byKey<QLineEdit>(body, expected.first())->setFocus(Qt::TabFocusReason);
        // Starts with the focused field and gains one name per Tab. Twelve fields mean twelve
        // Tabs: eleven reach the other fields and the last one the footer, thirteen names in all.
        QStringList seen{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, expected + QStringList{"s-footer"});
        closeAppDialog(footer, QStringLiteral("done"));
        QTRY_VERIFY(result->done);
    }

    void escapeAndBackReachTheTopmostLayerFirst()
    {
        Window window;
        auto *page = new QLabel("page");
        window.navigator->open(page);
        auto *body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        AppDropdownFieldOptions<int> options;
        options.items = {DropdownEntry<int>{1, "一", {}, {}, {}}, DropdownEntry<int>{2, "二", {}, {}, {}}};
        options.onChanged = [](std::optional<int>) {};
        auto *dropdown = new AppDropdownField<int>(options, body);
        dropdown->setObjectName("menu-field");
        layout->addWidget(dropdown);
        body->setFixedSize(320, 120);
        auto result = started(openText(page, body, {}));

        QTest::mouseClick(dropdown->decorator(), Qt::LeftButton);
        QVERIFY(dropdown->menuOpen());
        // The open menu is found as a popup in the navigator, and has to be dealt with before the
        // dialog that holds its field.
        QVERIFY(AnchoredPopup::topmostIn(window.navigator));

        // The host's back closes the menu, then a dialog takes the step and stays.
        QVERIFY(window.navigator->handleBack());
        QVERIFY(!dropdown->menuOpen());
        // The answer tells whether the step was used up, not whether something closed: here it is
        // true with the dialog still open.
        QVERIFY(window.navigator->handleBack());
        QVERIFY(!result->done);

        // Escape: the menu first, then the dialog.
        QTest::mouseClick(dropdown->decorator(), Qt::LeftButton);
        QVERIFY(dropdown->menuOpen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dropdown->menuOpen());
        QVERIFY(!result->done);
        // With the menu gone the same key reaches the dialog, and unlike back, Escape closes it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(result->done);

        // Back pops the pushed page, then reports the home to the caller.
        QVERIFY(window.navigator->handleBack());
        QVERIFY(window.navigator->homeIsCurrent());
        // Nothing is left to close, so false leaves the step to the caller.
        QVERIFY(!window.navigator->handleBack());
    }

    void outsideTapIsConsumedOrPassedThrough_data()
    {
        QTest::addColumn<bool>("consume");
        QTest::newRow("consumed") << true;
        QTest::newRow("passed through") << false;
    }

    void outsideTapIsConsumedOrPassedThrough()
    {
        QFETCH(bool, consume);
        Window window;
        int clicks = 0;
        QObject::connect(window.homeButton, &QPushButton::clicked, [&] { ++clicks; });
        auto *popup = new AnchoredPopup(window.homeEdit);
        popup->setOutsideTap(consume ? AnchoredPopup::OutsideTap::Consume : AnchoredPopup::OutsideTap::PassThrough);
        auto *inside = new QPushButton("inside");
        inside->setFixedSize(120, 40);
        popup->setContent(inside);
        QSignalSpy closed(popup, &AnchoredPopup::closed);
        popup->open();
        // The popup is anchored to the text box but lives in the navigator, so its geometry has to
        // be compared in navigator coordinates.
        QCOMPARE(popup->parentWidget(), window.navigator);
        const QRect anchor(window.homeEdit->mapTo(window.navigator, QPoint()), window.homeEdit->size());
        // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below
        // the anchor, and 4 is the gap.
        QCOMPARE(popup->geometry().top(), anchor.bottom() + 1 + 4);
        // The popup lines up with the anchor's left edge but stays at least 8 from the
        // navigator's.
        QCOMPARE(popup->geometry().left(), std::max(8, anchor.left()));

        // A click on the popup's own content is not an outside tap and must leave it open.
        QTest::mouseClick(inside, Qt::LeftButton);
        QVERIFY(popup->isOpen());
        QCOMPARE(closed.size(), 0);

        QTest::mouseClick(window.homeButton, Qt::LeftButton);
        QVERIFY(!popup->isOpen());
        QCOMPARE(closed.size(), 1);
        // Both modes close the popup; they differ only in whether that same click also reaches the
        // button under it.
        QCOMPARE(clicks, consume ? 0 : 1);
    }

    void popupPlacementFlipsAboveAndStaysInside_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        const QSize host(400, 300);
        Q_UNUSED(host);
        // The anchor covers rows 50 to 79, so the popup starts at 50 + 30 + 4 = 84.
        QTest::newRow("below") << QRect(50, 50, 100, 30) << QSize(120, 100) << QRect(50, 84, 120, 100);
        // Below, it would run from 284 to 384, past the host's 300. Above, it starts at 250 - 4 -
        // 100 = 146.
        QTest::newRow("flips above") << QRect(50, 250, 100, 30) << QSize(120, 100) << QRect(50, 146, 120, 100);
        // Starting at the anchor's 350 it would end at 470. The largest left edge that keeps 8
        // free is 400 - 8 - 120 = 272.
        QTest::newRow("kept from the right edge") << QRect(350, 50, 40, 30) << QSize(120, 50)
                                                  << QRect(272, 84, 120, 50);
        // A height of 400 fits on neither side. Below there is 300 - 8 - 134 = 158 and above only
        // 100 - 4 - 8 = 88, so it stays below and is cut to 158.
        QTest::newRow("cut to the room below") << QRect(50, 100, 100, 30) << QSize(120, 400)
                                               << QRect(50, 134, 120, 158);
    }

    void popupPlacementFlipsAboveAndStaysInside()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        // The host size is fixed here, and the rows' expected rectangles hold only for 400 by 300
        // and the default placement.
        QCOMPARE(AnchoredPopup::placeNextTo(anchor, size, QSize(400, 300), AnchoredPopup::Placement{}), expected);
    }

    // In the first row the anchor's centre is at x = 350, so a bubble 200 wide starts at 250; its
    // top is 300 - 8 - 80 = 212, a gap of 8 above the anchor.
    void bubbleLayout_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("bubble");
        QTest::addColumn<QRect>("expected");
        // Area 800 x 600.
        QTest::newRow("above, centred") << QRect(300, 300, 100, 30) << QSize(200, 80) << QRect(250, 212, 200, 80);
        // Above, the top would be 20 - 8 - 80 = -68, so the bubble goes below, at 20 + 30 + 8 =
        // 58.
        QTest::newRow("20 below the top opens below") << QRect(300, 20, 100, 30) << QSize(200, 80)
                                                      << QRect(250, 58, 200, 80);
        // Centred on 780 it would start at 680 and end at 880, so it is pushed back to 800 - 8 -
        // 200 = 592.
        QTest::newRow("right edge keeps 8") << QRect(760, 300, 40, 30) << QSize(200, 80) << QRect(592, 212, 200, 80);
        QTest::newRow("left edge keeps 8") << QRect(0, 300, 40, 30) << QSize(200, 80) << QRect(8, 212, 200, 80);
        // The width is cut to 800 - 2 * 8 = 784, which leaves 8 on either side.
        QTest::newRow("wider than the area") << QRect(300, 300, 100, 30) << QSize(900, 80) << QRect(8, 212, 784, 80);
    }

    void bubbleLayout()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, bubble);
        QFETCH(QRect, expected);
        QCOMPARE(popconfirmBubbleRect(QSize(800, 600), anchor, bubble), expected);
    }

    void popconfirmFromInsideADialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirm") << "confirm" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("barrier") << "barrier" << false;
    }

    // Opens a bubble from a button inside a dialog, so two routes are stacked, and checks that
    // answering the bubble leaves the dialog waiting.
    void popconfirmFromInsideADialog()
    {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        Window window;
        QWidget *body = dialogBody("d");
        auto dialog = started(openText(window.home, body, {}));
        auto *anchor = byKey<QPushButton>(body, "d-close");
        auto answer = started(showPopconfirm(anchor, QStringLiteral("确认删除该分类？"), QStringLiteral("确认删除")));
        NavigatorRoute *route = window.navigator->topRoute();
        QVERIFY(route);
        QCOMPARE(route->kind(), RouteKind::Bubble);
        // The bubble's barrier cannot be seen but still takes clicks, as the "barrier" row shows.
        QCOMPARE(route->barrierColor().alpha(), 0);
        auto *bubble = qobject_cast<PopconfirmBubble *>(route->content());
        QVERIFY(bubble);
        // Mapped into the navigator, because that is the space in which the bubble is laid out.
        const QRect anchorRect(anchor->mapTo(window.navigator, QPoint()), anchor->size());
        QCOMPARE(bubble->geometry(), popconfirmBubbleRect(window.navigator->size(), anchorRect, bubble->sizeHint()));
        QVERIFY(bubble->geometry().bottom() < anchorRect.top());
        auto *confirm = byKey<AppButton>(bubble, "popconfirm-confirm");
        auto *cancel = byKey<AppButton>(bubble, "popconfirm-cancel");
        QCOMPARE(confirm->text(), QStringLiteral("确认删除"));
        QCOMPARE(confirm->type(), QStringLiteral("danger"));
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QVERIFY(cancel->plain());
        QVERIFY(!confirm->plain());
        QVERIFY(cancel->geometry().right() < confirm->geometry().left());

        // The last branch clicks near the top left corner, far from the bubble, which stands over
        // the middle of the window.
        if (how == "confirm")
            QTest::mouseClick(confirm, Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(answer->done);
        QCOMPARE(answer->value, expected);
        // Only the bubble closed: the dialog it was opened from is still current.
        QVERIFY(!dialog->done);
        QVERIFY(window.navigator->isCurrent(NavigatorRoute::enclosing(body)));
        window.navigator->popToFirst();
        QVERIFY(dialog->done);
    }

    void dialogFollowsItsContentsSizeAndStaysCentred()
    {
        Window window;
        auto *content = new QLabel("short");
        auto result = started(openText(window.home, content, {}));
        const QRect before = content->geometry();
        // Taken from the same helper that states where a dialog belongs, so the starting position
        // is checked without repeating its arithmetic.
        QCOMPARE(before, NavigatorRoute::centredDialogRect(window.navigator->rect(), content));
        QCOMPARE(before.width(), 280); // the least width of a dialog
        content->setText("one\ntwo\nthree\nfour\nfive");
        // New text changes the label's size hint, but the dialog is laid out again only as events
        // run, so the check has to wait.
        QTRY_VERIFY(content->height() > before.height());
        // One pixel of slack: with whole numbers, a centre can be off by one when height and room
        // are not both even or both odd.
        QVERIFY(qAbs(content->geometry().center().y() - window.navigator->rect().center().y()) <= 1);
        window.navigator->popToFirst();
        QVERIFY(result->done);
    }

    void dialogsLiveOutsideTheWorkspaceAppearance()
    {
        Window window;
        // Gives the home a dark appearance of its own, which the button inside it takes on, as the
        // next check shows.
        new WorkspaceAppearance(window.home, false);
        QVERIFY(!WorkspaceAppearance::isLight(window.homeButton));
        auto *content = new QLabel("dialog");
        // Opened from a widget inside the dark home, yet the content finds no workspace appearance
        // above it and answers with the application palette.
        auto result = started(openText(window.homeButton, content, {}));
        // Under the light application theme, the dialog answers light.
        QCOMPARE(WorkspaceAppearance::isLight(content), AppPalette::of(content).isLight());
        QVERIFY(WorkspaceAppearance::of(content) == nullptr);
        window.navigator->popToFirst();
        QVERIFY(result->done);
    }

    // Destroying the window while a dialog is open must release its awaiter with no value instead
    // of leaving it waiting. The Outcome is shared, so it can still be read afterwards.
    void routesStillOpenEndWhenTheNavigatorGoes()
    {
        auto window = std::make_unique<Window>();
        auto result = started(openText(window->home, dialogBody("d"), {}));
        window.reset();
        QVERIFY(result->done);
        QVERIFY(!result->value.has_value());
    }

    // With no navigator above the context there is nothing to show, so the calls end by themselves
    // with the answers of a dismissed dialog: nullopt and false.
    void noNavigatorMeansNoDialog()
    {
        QWidget orphan;
        QCOMPARE(runTask(openText(&orphan, dialogBody("d"), {})), std::nullopt);
        QCOMPARE(runTask(confirmAction(&orphan, QStringLiteral("x"))), false);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(RootNavigatorTest)
#include "tst_root_navigator.moc"
