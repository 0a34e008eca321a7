/*
 * Checks the labelled switch that ManagementStatus builds from a record, and what runSwitchAction
 * does around a status change. The first tests build a control from plain values and read back its
 * label, value and accessible name. The later ones use Screen, which joins a loaded UserList, a
 * fake service and a test window: disable() sends the change through the list, the success text
 * goes to runSwitchAction, and failures arrive as the list's error through the toast listener.
 * Delayed replies and the window's scheduler let a test act in the middle of a change or at an
 * exact toast age.
 */
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "support/task_runner.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/common/management_status.h"
#include "tenancy/ui/common/run_switch_action.h"
#include "tenancy/user_list.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

const QString userRead = QStringLiteral("SYSTEM_USER_MANAGEMENT.READ");
const QString statusPath = QStringLiteral("/api/users/11/status");

// QCoro tasks run at once up to their first suspension, so the count has risen before the call
// returns. clickAsksAndDoesNotFlip relies on that when it compares right after the click.
QCoro::Task<> toggled(int *count)
{
    ++*count;
    co_return;
}

//! A list screen in the window: the list loaded, its errors as toasts.
struct Screen
{
    Screen()
    {
        // The reply has to be registered before initialize() asks for the list.
        fixture.service.on("GET", QStringLiteral("/api/users"),
                           FakeService::envelope(pageOf(Json::array({minimalUser()}), 1, 1, 10)));
        runTask(list->initialize());
        // The error is read through a QPointer because ~Screen deletes the list while the window
        // still stands; a read after that yields no error instead of touching freed memory.
        new ErrorToastListener(window.home, list, [list = QPointer<UserList>(list)] {
            return list ? list->error() : std::nullopt;
        });
        // Drops the request of the first load, so a test's own takeRequests() begins with the
        // write.
        fixture.service.takeRequests();
    }

    // Runs before the members are destroyed, so the list goes while fixture and window are still
    // alive. closedScreenShowsNoToast has disposed the list by then, which makes this a second
    // dispose().
    ~Screen()
    {
        if (list) {
            list->dispose();
            delete list;
        }
    }

    //! Switches user 11 off through the list, confirming with "禁用成功".
    QCoro::Task<> disable(QWidget *context)
    {
        // The lambda is no coroutine itself: it passes on the task from setStatus(), so its
        // capture has to live just until that call returns.
        std::function<QCoro::Task<bool>()> action = [list = QPointer<UserList>(list)]() -> QCoro::Task<bool> {
            return list->setStatus(id("11"), QStringLiteral("DISABLED"));
        };
        return runSwitchAction(context, std::move(action), list.data(), QStringLiteral("禁用成功"));
    }

    // Declaration order matters: the initializer of list uses fixture, and members are built from
    // top to bottom.
    TenancyFixture fixture;
    TenancyWindow window;
    QPointer<UserList> list = new UserList(fixture.repositories.users(), tenancyAccess({userRead}), {userRead});
};

} // namespace

class ManagementStatusTest : public QObject
{
    Q_OBJECT

private slots:
    void describesTheRecord_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("on");

        QTest::newRow("enabled") << "ENABLED" << false << "启用" << true;
        QTest::newRow("disabled") << "DISABLED" << false << "禁用" << false;
        // The status is compared with its case: "enabled" is not "ENABLED", so it reads as
        // switched off.
        QTest::newRow("other status") << "enabled" << false << "禁用" << false;
        // Deletion replaces the label but leaves the switch at the stored status, here 已注销 with
        // the switch on.
        QTest::newRow("deleted, still enabled") << "ENABLED" << true << "已注销" << true;
        QTest::newRow("deleted and disabled") << "DISABLED" << true << "已注销" << false;
    }

    void describesTheRecord()
    {
        QFETCH(QString, status);
        QFETCH(bool, deleted);
        QFETCH(QString, label);
        QFETCH(bool, on);
        // The markup in the name has to survive as typed, both in the plain-text label format and
        // in the accessible name, for example "<b>张三</b>状态：启用".
        ManagementStatus description{status, QStringLiteral("<b>张三</b>"), deleted, {}, {}};
        // Built without a parent, so the test has to free the control itself.
        std::unique_ptr<LabeledSwitch> control(description.build());
        QCOMPARE(control->label(), label);
        QCOMPARE(control->labelWidget()->textFormat(), Qt::PlainText);
        QCOMPARE(control->value(), on);
        QCOMPARE(control->toggle()->accessibleName(), QStringLiteral("<b>张三</b>状态：") + label);
    }

    void clickAsksAndDoesNotFlip_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("from on") << "ENABLED";
        QTest::newRow("from off") << "DISABLED";
    }

    void clickAsksAndDoesNotFlip()
    {
        QFETCH(QString, status);
        TenancyWindow window;
        int asked = 0;
        ManagementStatus description{status, QStringLiteral("张三"), false,
                                     [&asked] { return toggled(&asked); }, QStringLiteral("module-status-5")};
        LabeledSwitch *control = description.build(window.home);
        control->show();
        auto *toggle = window.find<ToggleSwitch>(QStringLiteral("module-status-5"));
        QVERIFY(toggle);
        QVERIFY(toggle->isEnabled());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(asked, 1);
        // The click reports the wish and leaves the value at the record's status. The second click
        // shows that the switch still reacts after the first.
        QCOMPARE(toggle->value(), status == QStringLiteral("ENABLED"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(asked, 2);
        QCOMPARE(toggle->value(), status == QStringLiteral("ENABLED"));
    }

    void withoutToggleIsReadOnly()
    {
        TenancyWindow window;
        // An empty onToggle makes the switch read-only; Qt then ignores the click below, and the
        // value stays on.
        ManagementStatus description{QStringLiteral("ENABLED"), QStringLiteral("张三"), false, {}, {}};
        LabeledSwitch *control = description.build(window.home);
        control->show();
        QVERIFY(!control->toggle()->isEnabled());
        QTest::mouseClick(control->toggle(), Qt::LeftButton);
        QCOMPARE(control->value(), true);
    }

    void successShowsAShortToast()
    {
        Screen screen;
        screen.fixture.service.on("PUT", statusPath, FakeService::envelope());
        ManagementStatus description{QStringLiteral("ENABLED"), QStringLiteral("张三"), false, {}, {}};
        LabeledSwitch *row = description.build(screen.window.home);

        runTask(screen.disable(row));

        QCOMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{"禁用成功"});
        const QList<RecordedRequest> sent = screen.fixture.service.takeRequests();
        QCOMPARE(sent.size(), 2); // the write, then the reload
        QCOMPARE(sent.at(0).path, statusPath);
        QCOMPARE(bodyText(sent.at(0), "status"), QStringLiteral("DISABLED"));
        // The toast lasts 800 ms of scheduler time: still there at 799, gone one millisecond
        // later. No real waiting is involved.
        screen.window.scheduler.advance(std::chrono::milliseconds(799));
        QVERIFY(screen.window.toastHost->currentToast());
        screen.window.scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(!screen.window.toastHost->currentToast());
    }

    void switchClickRunsTheChange()
    {
        Screen screen;
        screen.fixture.service.on("PUT", statusPath, FakeService::envelope());
        QPointer<QWidget> rowContext;
        ManagementStatus description{QStringLiteral("ENABLED"), QStringLiteral("张三"), false, {}, {}};
        Screen *target = &screen;
        // The action needs the row as its context, yet the row exists only after build(). The
        // lambda therefore holds rowContext by reference and reads it at the click, when it has
        // been filled in.
        description.onToggle = [target, &rowContext] { return target->disable(rowContext); };
        LabeledSwitch *row = description.build(screen.window.home);
        rowContext = row;
        row->show();
        QTest::mouseClick(row->toggle(), Qt::LeftButton);
        // The row is rebuilt by the reload meanwhile; the toast still reaches the window.
        delete row;
        // The click leaves no task to await, so the result is polled for up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(screen.window.toastTexts(QStringLiteral("success")), QStringList{"禁用成功"}, 10000);
    }

    void failureShowsOnlyTheError()
    {
        Screen screen;
        // The toast must show the service's message literally, tags included.
        screen.fixture.service.on("PUT", statusPath, FakeService::failure(409, 40901, QStringLiteral("<b>已被修改</b>")));
        runTask(screen.disable(screen.window.home));
        QCOMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{});
        // Polled, because the error takes another way than the success text: from the list through
        // ErrorToastListener.
        QTRY_COMPARE_WITH_TIMEOUT(screen.window.toastTexts(QStringLiteral("error")), QStringList{"<b>已被修改</b>"},
                                  10000);
    }

    void secondTapDuringAChangeSendsNothing()
    {
        Screen screen;
        screen.fixture.service.on("PUT", statusPath, FakeService::envelope().delayed(200));
        // Both changes start before either is awaited. The delayed reply keeps the first one open,
        // so the second meets a change in progress and must end without a request or a toast of
        // its own.
        auto first = screen.disable(screen.window.home);
        auto second = screen.disable(screen.window.home);
        runTask(std::move(second));
        runTask(std::move(first));
        QCOMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{"禁用成功"});
        int writes = 0;
        // The reload after the write is recorded too, so the PUT requests are counted on their
        // own.
        for (const RecordedRequest &request : screen.fixture.service.takeRequests())
            writes += request.method == "PUT" ? 1 : 0;
        QCOMPARE(writes, 1);
    }

    void closedScreenShowsNoToast()
    {
        Screen screen;
        screen.fixture.service.on("PUT", statusPath, FakeService::envelope().delayed(100));
        auto running = screen.disable(screen.window.home);
        // The window stays open here; disposing the list in mid-change is what has to silence the
        // toast. The task must still run to its end.
        screen.list->dispose();
        runTask(std::move(running));
        QCOMPARE(screen.window.toasts.size(), 0);
    }

    void goneHostShowsNothing()
    {
        Screen screen;
        screen.fixture.service.on("PUT", statusPath, FakeService::envelope().delayed(100));
        auto running = screen.disable(screen.window.home);
        // The reverse case: the list lives on, but the toast host is gone when the reply arrives.
        delete screen.window.toastHost;
        runTask(std::move(running));
        QCOMPARE(screen.window.toasts.size(), 0);
    }
};

QTEST_MAIN(ManagementStatusTest)
#include "tst_management_status.moc"
