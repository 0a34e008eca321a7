/*
 * Runs a paged user list against a fake service and checks which requests go out and which page
 * state comes back. The tests that load drive the list's tasks to their end with runTask, then
 * compare the recorded requests with what the list holds. answerPages has to run before such a
 * load, since it registers the handler that builds the replies.
 */
#include "support/task_runner.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/user_list.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

const QString userRead = QStringLiteral("SYSTEM_USER_MANAGEMENT.READ");
const QString roleRead = QStringLiteral("SYSTEM_ROLE_PERMISSION.READ");

//! Answers every list with one user on the page asked for, of `total` users.
void answerPages(TenancyFixture &fixture, qint64 total)
{
    // The handler reads the page back from the query, so a request for page 3 is answered as page
    // 3 and list.data()->page() shows which page was really asked for. total is captured by value
    // because the handler is still in use after this call returns.
    fixture.service.on("GET", QStringLiteral("/api/users"), [total](const RecordedRequest &request) {
        const qint64 page = request.queryValue(QStringLiteral("page")).toLongLong();
        return FakeService::envelope(pageOf(Json::array({minimalUser()}), total, page, 10));
    });
}

} // namespace

class PagedViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initializeNeedsEveryReadCode_data()
    {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("required");
        QTest::addColumn<bool>("loads");

        QTest::newRow("users with read") << QStringList{userRead} << QStringList{userRead} << true;
        QTest::newRow("users with write only")
            << QStringList{"SYSTEM_USER_MANAGEMENT.WRITE"} << QStringList{userRead} << false;
        // A check of the first required code alone would let this row load; the next row catches a
        // check of the last one alone.
        QTest::newRow("members with the role code only") << QStringList{roleRead} << QStringList{roleRead, userRead}
                                                         << false;
        QTest::newRow("members with the user code only") << QStringList{userRead} << QStringList{roleRead, userRead}
                                                         << false;
        // Held and required name the codes in opposite order, so order must not matter.
        QTest::newRow("members with both") << QStringList{userRead, roleRead} << QStringList{roleRead, userRead}
                                           << true;
        QTest::newRow("codes are case-sensitive")
            << QStringList{"system_user_management.read"} << QStringList{userRead} << false;
    }

    void initializeNeedsEveryReadCode()
    {
        QFETCH(QStringList, held);
        QFETCH(QStringList, required);
        QFETCH(bool, loads);
        TenancyFixture fixture;
        answerPages(fixture, 3);
        UserList list(fixture.repositories.users(), tenancyAccess(held), required);
        // Made before initialize, as a spy records only the signals sent after it is connected.
        QSignalSpy changes(&list, &ChangeNotifier::changed);

        runTask(list.initialize());

        // A refused load is silent: no request, no data, no error and no change signal.
        QCOMPARE(fixture.service.requests().size(), loads ? 1 : 0);
        QCOMPARE(list.data().has_value(), loads);
        QCOMPARE(list.error(), std::nullopt);
        QCOMPARE(list.loading(), false);
        QCOMPARE(changes.isEmpty(), !loads);
        if (loads)
            QCOMPARE(list.data()->total(), 3);
    }

    void resetPageReloadsTheFirstPage()
    {
        TenancyFixture fixture;
        answerPages(fixture, 45);
        UserList list(fixture.repositories.users(), tenancyAccess({userRead}), {userRead});
        runTask(list.initialize());
        runTask(list.goToPage(3));
        QCOMPARE(list.page(), 3);
        QCOMPARE(list.pageChanges, 1);
        // Takes the two loads so far off the record, so the count below belongs to resetPage
        // alone.
        fixture.service.takeRequests();

        runTask(list.resetPage());
        QCOMPARE(list.page(), 1);
        // The hook is for the pager's own moves; the owner of a reset dropped its state already.
        QCOMPARE(list.pageChanges, 1);
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // Going back from page 3 and reloading must not add up to two loads.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(list.data()->page(), 1);

        // Once more on page 1: still one load.
        runTask(list.resetPage());
        QCOMPARE(fixture.service.takeRequests().size(), 1);
    }

    void totalIsThePagesTotal()
    {
        TenancyFixture fixture;
        // Nothing is loaded here: totalOf answers from the page handed to it, not from the list's
        // own data.
        UserList list(fixture.repositories.users(), tenancyAccess({}), {});
        QCOMPARE(list.totalOf(PageResult<UserEntry>({}, 1234, 2, 10)), 1234);
    }
};

QTEST_MAIN(PagedViewModelTest)
#include "tst_paged_view_model.moc"
