/*
 * Checks the invitee list of one user at three levels: the paged view model against recorded
 * requests, the text of the three cells made from one record, and the dialog as shown in a window.
 * The fixture's fake service answers the invitees path of user 11. In the window tests
 * showOrvikUserInvitees takes the view model and returns a task that ends when the dialog closes.
 * The model is deleted some time after that, which two tests observe through a QPointer.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_user_invitees_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "analytics/ui/user_detail/orvik_user_invitees_dialog.h"
#include "foundation/components/table/table_value.h"
#include "foundation/ui/navigator_route.h"
#include "support/request_checks.h"
#include "support/screen_driver.h"
#include "support/task_runner.h"
#include "support/screen_window.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Shares the count of fixture.api but points at fixture.repository, so the repository is never
// deleted through it. The fixture has to outlive the models built on it.
std::shared_ptr<OrvikUsersRepository> repositoryOf(AnalyticsFixture &fixture)
{
    return std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository);
}

// count and total are independent, so a page of 20 rows can belong to a list of 45. Ids start at
// 100 and the page size is fixed at 20.
Json inviteesPage(int count, qint64 total, qint64 current = 1)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(with(invitee(std::to_string(100 + i).c_str()), "nickname", "受邀" + std::to_string(i)));
    return orvikPage(std::move(rows), total, current, 20);
}

// Gives a placeholder while the cell does not exist, so a polling QTRY_COMPARE can start before
// the table is there. Cells of several lines are joined with a bar.
QString cellText(const ScreenWindow &window, int row, int column)
{
    auto *cell = window.find<TableValue>(QStringLiteral("orvik-invitee-%1-%2").arg(row).arg(column));
    if (!cell)
        return QStringLiteral("<none>");
    QStringList texts;
    for (const TableValueLine *line : cell->findChildren<TableValueLine *>())
        texts << line->fullText();
    return texts.join(QLatin1Char('|'));
}

} // namespace

class InviteesTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsTwentyAPage()
    {
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users/11/invitees"), inviteesPage(20, 45));
        OrvikUserInviteesViewModel model(repositoryOf(fixture), orvikId("11"), true);
        runTask(model.refresh());
        QCOMPARE(model.data()->items.size(), 20);
        QCOMPARE(model.pageSize(), 20);
        // The 45 invitees make three pages. Both replies name page 1, so the 3 compared below
        // comes from the page asked for, not from the reply.
        runTask(model.goToPage(3));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 2);
        compareRequest(sent.at(0), "GET", "/api/data-analysis/orvik/users/11/invitees?page_no=1&page_size=20", noBody);
        compareRequest(sent.at(1), "GET", "/api/data-analysis/orvik/users/11/invitees?page_no=3&page_size=20", noBody);
        QCOMPARE(model.page(), 3);
    }

    void refusesWithoutTheReadPermission()
    {
        AnalyticsFixture fixture;
        // A good answer is registered anyway, so a request sent despite the refusal would be
        // recorded and would yield data.
        fixture.answer("GET", QStringLiteral("/users/11/invitees"), inviteesPage(1, 1));
        OrvikUserInviteesViewModel model(repositoryOf(fixture), orvikId("11"), false);
        runTask(model.refresh());
        QCOMPARE(model.error(), std::optional<QString>(QStringLiteral("当前角色没有Orvik用户查看权限")));
        QVERIFY(!model.data());
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void cellValues_data()
    {
        QTest::addColumn<QByteArray>("invitee");
        QTest::addColumn<QStringList>("cells");
        const auto row = [](const char *name, const Json &invitee, QStringList cells) {
            QTest::newRow(name) << textOf(invitee) << cells;
        };
        const QString time = QStringLiteral("2025-03-07 09:05");
        const Json base = invitee();
        row("KOL invite", with(base, "source_type", "KOL_INVITE"), {QStringLiteral("小红"), "KOL邀请", time});
        row("user invite", with(base, "source_type", "USER_INVITE"), {QStringLiteral("小红"), "用户邀请", time});
        row("organic", with(base, "source_type", "ORGANIC"), {QStringLiteral("小红"), "自然访问", time});
        // Codes are matched with their case, so this one counts as unknown, just like a missing or
        // null source.
        row("lower-case code", with(base, "source_type", "kol_invite"), {QStringLiteral("小红"), "暂无记录", time});
        row("no source", without(base, "source_type"), {QStringLiteral("小红"), "暂无记录", time});
        // A missing nickname stays empty, while a missing time gets the placeholder text.
        row("no nickname, no time", without(without(base, "nickname"), "bound_at"),
            {QString(), "暂无记录", QStringLiteral("暂无记录")});
        row("nickname kept as sent", with(with(base, "nickname", " <b>甲</b> "), "source_type", nullptr),
            {QStringLiteral(" <b>甲</b> "), "暂无记录", time});
    }

    void cellValues()
    {
        QFETCH(QByteArray, invitee);
        QFETCH(QStringList, cells);
        QCOMPARE(OrvikUserInviteesDialog::cellValues(UserInvitee::fromJson(Json::parse(invitee.toStdString()))),
                 cells);
    }

    void showsAPageInTheDialog()
    {
        AnalyticsFixture fixture;
        // The paths address rows by index: row 0 becomes a KOL invite with markup in its nickname,
        // row 1 a user invite.
        fixture.answer("GET", QStringLiteral("/users/11/invitees"),
                       with(with(with(inviteesPage(2, 2), "data/1/source_type", "USER_INVITE"), "data/0/nickname",
                                 "<i>小红</i>"),
                            "data/0/source_type", "KOL_INVITE"));
        ScreenWindow window;
        auto *model = new OrvikUserInviteesViewModel(repositoryOf(fixture), orvikId("11"), true);
        const QPointer<OrvikUserInviteesViewModel> watched(model);
        auto closed = showOrvikUserInvitees(window.home, model);

        auto *dialog = window.find(QStringLiteral("orvik-invitees-dialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->size(), QSize(1100, 650));
        bool titled = false;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            titled = titled || (label->text() == QStringLiteral("邀请用户") && label->textFormat() == Qt::PlainText);
        QVERIFY(titled);

        // Waits for the table once; the cells of row 0 can then be compared directly.
        QTRY_COMPARE(cellText(window, 1, 1), QStringLiteral("用户邀请"));
        QCOMPARE(cellText(window, 0, 0), QStringLiteral("<i>小红</i>"));
        QCOMPARE(cellText(window, 0, 1), QStringLiteral("KOL邀请"));
        QCOMPARE(cellText(window, 0, 2), QStringLiteral("2025-03-07 09:05"));
        // Plain text format is what makes the nickname show its tags as characters instead of
        // italics.
        for (const TableValueLine *line : window.find(QStringLiteral("orvik-invitee-0-0"))->findChildren<TableValueLine *>()) {
            QCOMPARE(line->textFormat(), Qt::PlainText);
            QVERIFY(line->isSelectable());
        }

        clickKey(window, QStringLiteral("app-dialog-close"));
        // The task ends on closing, but the model is deleted later, so the check on watched has to
        // keep the event loop turning.
        runTask(std::move(closed));
        // Disposed, then deleted later.
        QTRY_VERIFY(!watched);
    }

    void fitsASmallWindow()
    {
        // These values fit the window height less 80, capped at 650: 600 gives 520, 730 gives
        // exactly 650.
        QCOMPARE(OrvikUserInviteesDialog::heightFor(600), 520);
        QCOMPARE(OrvikUserInviteesDialog::heightFor(730), 650);
        QCOMPARE(OrvikUserInviteesDialog::heightFor(2000), 650);
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users/11/invitees"), inviteesPage(1, 1));
        ScreenWindow window(QSize(1200, 600));
        auto closed = showOrvikUserInvitees(
            window.home, new OrvikUserInviteesViewModel(repositoryOf(fixture), orvikId("11"), true));
        QCOMPARE(window.find(QStringLiteral("orvik-invitees-dialog"))->height(), 520);
        auto *route = window.find<NavigatorRoute>(QStringLiteral("orvik-invitees-route"));
        QVERIFY(route);
        // A click near the corner of the route lands outside the dialog and closes it.
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
        runTask(std::move(closed));
        QCOMPARE(window.navigator->topRoute(), nullptr);
    }

    void aLatePageChangesNothing()
    {
        AnalyticsFixture fixture;
        // The page arrives after the dialog is gone; the summary asked after
        // the close is answered later still, so a late page has landed by then.
        fixture.answer("GET", QStringLiteral("/users/11/invitees"),
                       FakeService::envelope(inviteesPage(1, 1)).delayed(1000));
        fixture.answer("GET", QStringLiteral("/users/ai-content-summary"),
                       FakeService::envelope(Json::parse(R"({"missing_users":1})")).delayed(1500));
        ScreenWindow window;
        auto *model = new OrvikUserInviteesViewModel(repositoryOf(fixture), orvikId("11"), true);
        const QPointer<OrvikUserInviteesViewModel> watched(model);
        auto closed = showOrvikUserInvitees(window.home, model);
        // Closing before the request has reached the service would test nothing, so the test first
        // waits until the load is really pending.
        QTRY_COMPARE(fixture.service.requests().size(), 1);
        QVERIFY(watched->loading());
        auto *route = window.find<NavigatorRoute>(QStringLiteral("orvik-invitees-route"));
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
        runTask(std::move(closed));
        QTRY_VERIFY(!watched);
        // The load still waiting must touch nothing of the deleted view model
        // (the sanitizers watch), and the client serves on.
        QCOMPARE(runTask(fixture.repository.missingAiContentUsers()), 1);
    }

    void showsAFailureAsAToast()
    {
        AnalyticsFixture fixture;
        // An id sent as a number instead of a string makes the page unreadable, so the whole load
        // fails, not just that row.
        fixture.answer("GET", QStringLiteral("/users/11/invitees"), with(inviteesPage(1, 1), "data/0/id", 5));
        ScreenWindow window;
        auto closed = showOrvikUserInvitees(
            window.home, new OrvikUserInviteesViewModel(repositoryOf(fixture), orvikId("11"), true));
        QTRY_COMPARE(window.toastTexts(QStringLiteral("error")), QStringList{QStringLiteral("请联系管理员")});
        // No table is built for a failed first load, and the dialog can still be closed.
        QVERIFY(!window.find(QStringLiteral("orvik-invitees-table")));
        clickKey(window, QStringLiteral("app-dialog-close"));
        runTask(std::move(closed));
    }
};

// These tests create widgets, so they need the full application object that QTEST_MAIN sets up.
QTEST_MAIN(InviteesTest)
#include "tst_invitees.moc"
