/*
 * Checks how back and forward input, arriving as a key, a mouse button or a host command, turns
 * into a step in the console. Two table tests call the pure decision functions directly; the
 * others build a real window with a navigator, a fake host and focusable pads, and send input
 * through it. A step first has to be absorbed by whatever is open (a popup closes, a page closes,
 * a dialog blocks), and only on the home page does it reach the history callback, which the
 * fixture records. Focus decides where a command starts, so the window must be active and a pad
 * focused before input is sent.
 */
#include "app/navigation/desktop_page_navigation.h"

#include "foundation/platform/channel_not_implemented.h"
#include "foundation/platform/host_bridge.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "support/fake_host.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::testing;
using foundation::NavigatorRoute;
using foundation::RootNavigator;
using foundation::RouteKind;
using foundation::RouteSettings;

// QTest carries data columns through Qt's meta-type system, so the optional has to be known there.
// An empty value means "no step", which differs from false, meaning back.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

const QString channel = QString::fromLatin1(foundation::HostBridge::pageNavigationName);

//! A control that counts the presses that reach it.
class Pad final : public QLineEdit
{
public:
    explicit Pad(const QString &key)
    {
        setObjectName(key);
    }
    int presses = 0;

protected:
    // Counts first and then passes the event on, so the line edit still behaves as usual and the
    // count shows whether the press was delivered at all.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QLineEdit::mousePressEvent(event);
    }
};

// The layout makes the pad a child of the page, so the pad dies with it. The page itself is
// returned without a parent, and the navigator it is handed to takes it from there.
QWidget *pageWith(Pad *pad)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(pad);
    return page;
}

// A live console window with its home page in place. The step callback captures `this`, so the
// object has to stay where it was built; the unique_ptr members and the declared destructor
// already rule out copying and moving.
class Console
{
public:
    Console()
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator;
        homePad = new Pad(QStringLiteral("home-pad"));
        navigator->setHome(pageWith(homePad));
        // Runs only for steps that nothing inside the navigator absorbed. Closing a page or a
        // popup leaves `steps` empty, which is how the tests tell the two apart.
        navigation = std::make_unique<app::DesktopPageNavigation>(
            [this](bool forward) { steps.append(forward ? QStringLiteral("forward") : QStringLiteral("back")); });
        layout->addWidget(navigation->wrapNavigator(navigator));
        navigation->installCommandHandler(host.pageNavigation());
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    ~Console()
    {
        // Goes first, while the window and `steps` are both still alive. Left to member
        // destruction, `steps` would go before the navigation whose callback writes to it.
        navigation.reset();
        window.reset();
    }

    // Call this before any focus check: Qt gives a widget the application focus only in an active
    // window. False means the wait timed out.
    bool ready() { return QTest::qWaitForWindowActive(window.get()); }

    NavigatorRoute *pushPage()
    {
        pagePad = new Pad(QStringLiteral("page-pad"));
        return navigator->open(pageWith(pagePad));
    }

    // Takes the navigator as an argument so that a dialog can also be opened in one nested inside
    // a page. `dialogPad` holds the pad of the latest dialog only.
    NavigatorRoute *openDialog(RootNavigator *on)
    {
        dialogPad = new Pad(QStringLiteral("dialog-pad"));
        RouteSettings settings;
        settings.kind = RouteKind::Dialog;
        return on->open(pageWith(dialogPad), settings);
    }

    // Declared first and so destroyed last, which keeps the host alive for as long as the
    // navigation that installed its handler there.
    FakeHost host;
    std::unique_ptr<QWidget> window;
    RootNavigator *navigator = nullptr;
    std::unique_ptr<app::DesktopPageNavigation> navigation;
    Pad *homePad = nullptr;
    Pad *pagePad = nullptr;
    Pad *dialogPad = nullptr;
    QStringList steps;
};

} // namespace

class PageNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    // Control must be the only modifier and the press must not be an auto-repeat; otherwise the
    // result is empty. Control with [ gives false (back), Control with ] gives true (forward), and
    // Control+Shift+[ gives nothing.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<std::optional<bool>>("step");
        const int control = int(Qt::ControlModifier);
        QTest::newRow("control [") << int(Qt::Key_BracketLeft) << control << false << std::optional(false);
        QTest::newRow("control ]") << int(Qt::Key_BracketRight) << control << false << std::optional(true);
        QTest::newRow("held") << int(Qt::Key_BracketLeft) << control << true << std::optional<bool>();
        QTest::newRow("control shift [") << int(Qt::Key_BracketLeft) << (control | int(Qt::ShiftModifier)) << false
                                         << std::optional<bool>();
        QTest::newRow("control alt ]") << int(Qt::Key_BracketRight) << (control | int(Qt::AltModifier)) << false
                                       << std::optional<bool>();
        QTest::newRow("meta [") << int(Qt::Key_BracketLeft) << int(Qt::MetaModifier) << false
                                << std::optional<bool>();
        QTest::newRow("[ alone") << int(Qt::Key_BracketLeft) << 0 << false << std::optional<bool>();
        QTest::newRow("control left") << int(Qt::Key_Left) << control << false << std::optional<bool>();
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(std::optional<bool>, step);
        QCOMPARE(app::DesktopPageNavigation::stepForKey(key, Qt::KeyboardModifiers(modifiers), repeat), step);
    }

    // `held` is the full set of buttons down, including the one just pressed. Back alone therefore
    // arrives as Back/Back and steps, while Back with Left still down gives nothing.
    void mouseButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("held");
        QTest::addColumn<std::optional<bool>>("step");
        QTest::newRow("back") << int(Qt::BackButton) << int(Qt::BackButton) << std::optional(false);
        QTest::newRow("forward") << int(Qt::ForwardButton) << int(Qt::ForwardButton) << std::optional(true);
        QTest::newRow("back with left held") << int(Qt::BackButton) << int(Qt::BackButton | Qt::LeftButton)
                                             << std::optional<bool>();
        QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::LeftButton) << std::optional<bool>();
    }

    void mouseButtons()
    {
        QFETCH(int, button);
        QFETCH(int, held);
        QFETCH(std::optional<bool>, step);
        QCOMPARE(app::DesktopPageNavigation::stepForMouse(Qt::MouseButton(button), Qt::MouseButtons(held)), step);
    }

    // Nine rows for each of three sources make 27 cases, and a situation has the same outcome
    // whichever source the step comes from.
    void stepsBySituation_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("outcome");
        for (const QString &source : {QStringLiteral("key"), QStringLiteral("mouse"), QStringLiteral("command")}) {
            // Builds the row's name from its own data, for example "page, mouse back", so a
            // failure names the exact combination.
            const auto row = [&source](const char *situation, bool forward, const char *outcome) {
                QTest::addRow("%s, %s %s", situation, qPrintable(source), forward ? "forward" : "back")
                    << QString::fromLatin1(situation) << source << forward << QString::fromLatin1(outcome);
            };
            row("home", false, "history back");
            row("home", true, "history forward");
            row("page", false, "page closed");
            row("page", true, "nothing");
            row("dialog", false, "nothing");
            row("dialog", true, "nothing");
            row("dialog inside a page", false, "nothing");
            row("popup", false, "popup closed");
            row("popup", true, "nothing");
        }
    }

    // Sets up the situation, focuses its pad, sends one step by the chosen source, then checks
    // both the recorded history steps and what is still open.
    void stepsBySituation()
    {
        QFETCH(QString, situation);
        QFETCH(QString, source);
        QFETCH(bool, forward);
        QFETCH(QString, outcome);
        Console console;
        QVERIFY(console.ready());
        Pad *target = console.homePad;
        // A closed route or popup may be deleted, and a QPointer turns null then instead of
        // dangling.
        QPointer<NavigatorRoute> page;
        QPointer<NavigatorRoute> dialog;
        QPointer<foundation::AnchoredPopup> popup;
        if (situation == QLatin1String("page")) {
            page = console.pushPage();
            target = console.pagePad;
        } else if (situation == QLatin1String("dialog")) {
            dialog = console.openDialog(console.navigator);
            target = console.dialogPad;
        } else if (situation == QLatin1String("dialog inside a page")) {
            // A page with a navigator of its own, as the finance pages have.
            auto *inner = new RootNavigator;
            auto *innerPad = new Pad(QStringLiteral("inner-pad"));
            inner->setHome(pageWith(innerPad));
            auto *holder = new QWidget;
            (new QVBoxLayout(holder))->addWidget(inner);
            // The outer page and the inner dialog belong to different navigators. A back step must
            // stop at the dialog and not go past it to close the page around it, so both are
            // expected to stay active.
            page = console.navigator->open(holder);
            dialog = console.openDialog(inner);
            target = console.dialogPad;
        } else if (situation == QLatin1String("popup")) {
            popup = new foundation::AnchoredPopup(console.homePad);
            auto *item = new Pad(QStringLiteral("popup-pad"));
            popup->setContent(item);
            popup->open();
            target = item;
            QVERIFY(popup->isOpen());
        }
        QTRY_VERIFY(target->isVisible());
        target->setFocus();
        // Keys go to the pad directly, but a command has no target of its own and starts from the
        // focused widget, so focus has to be settled first.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(target));
        const int pressesBefore = target->presses;

        if (source == QLatin1String("key")) {
            QTest::keyClick(target, forward ? Qt::Key_BracketRight : Qt::Key_BracketLeft, Qt::ControlModifier);
            // The shortcut must not also type its bracket into the line edit.
            QVERIFY(!target->text().contains(u'[') && !target->text().contains(u']'));
        } else if (source == QLatin1String("mouse")) {
            const Qt::MouseButton button = forward ? Qt::ForwardButton : Qt::BackButton;
            QTest::mousePress(target, button, {}, QPoint(5, 5));
            // Observed, never taken: the control still gets its press.
            QCOMPARE(target->presses, pressesBefore + 1);
            QTest::mouseRelease(target, button, {}, QPoint(5, 5));
        } else {
            const QVariant reply = runTask(
                console.host.sendToConsole(channel, forward ? QStringLiteral("forward") : QStringLiteral("back")));
            // A handled command answers with an empty value, even when the step changed nothing.
            QCOMPARE(reply, QVariant());
        }
        // The input's own step runs once its delivery is over.
        QCoreApplication::processEvents();

        QStringList expectedSteps;
        if (outcome.startsWith(QLatin1String("history")))
            expectedSteps = {forward ? QStringLiteral("forward") : QStringLiteral("back")};
        QCOMPARE(console.steps, expectedSteps);
        // Treats a deleted route like an inactive one, so a closed page passes whether or not its
        // route object still exists.
        const auto active = [](const QPointer<NavigatorRoute> &route) { return route && route->isActive(); };
        // Matches "page" and also "dialog inside a page"; in the second the outcome is "nothing",
        // so the page must still be active.
        if (situation.contains(QLatin1String("page")))
            QCOMPARE(active(page), outcome != QLatin1String("page closed"));
        if (situation.contains(QLatin1String("dialog")))
            QVERIFY(active(dialog));
        if (situation == QLatin1String("popup"))
            QCOMPARE(popup && popup->isOpen(), outcome != QLatin1String("popup closed"));
    }

    void commandsStartFromTheFocus()
    {
        Console console;
        QVERIFY(console.ready());
        const QPointer<NavigatorRoute> page = console.pushPage();
        QTRY_VERIFY(console.pagePad->isVisible());

        // Nothing has the focus: nothing happens.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);
        runTask(console.host.sendToConsole(channel, QStringLiteral("back")));
        QVERIFY(page && page->isActive());

        // Focus outside the navigator: nothing either.
        QLineEdit outside;
        outside.show();
        QApplication::setActiveWindow(&outside);
        QVERIFY(QTest::qWaitForWindowActive(&outside));
        outside.setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&outside));
        runTask(console.host.sendToConsole(channel, QStringLiteral("back")));
        QVERIFY(page && page->isActive());

        // An unknown command fails rather than being answered with an empty value like "back" and
        // "forward".
        runTaskExpectingFailure<foundation::ChannelNotImplemented>(
            console.host.sendToConsole(channel, QStringLiteral("reload")));
    }

    void onceTheConsoleIsGoneCommandsAreAnsweredAndDoNothing()
    {
        Console console;
        QVERIFY(console.ready());
        const QPointer<NavigatorRoute> page = console.pushPage();
        console.pagePad->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(console.pagePad));
        // Destroys the navigation while the window and host live on. The host must still answer
        // the command, and the key must no longer close the page. The fixture's destructor resets
        // the pointer again, which does nothing on null.
        console.navigation.reset();
        QCOMPARE(runTask(console.host.sendToConsole(channel, QStringLiteral("back"))), QVariant());
        QTest::keyClick(console.pagePad, Qt::Key_BracketLeft, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(page && page->isActive());
        QVERIFY(console.steps.isEmpty());
    }
};

// Supplies a main with an application object for the widgets. The .moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(PageNavigationTest)
#include "tst_page_navigation.moc"
