/*
 * Drives the flow detail view model without any widgets, against a fake service that answers three
 * flow records. The tests run its tasks to completion and then read back the shown record, the
 * history of ids and the number of requests the service recorded. Time comes from the fixture's
 * clock, so cache expiry is tested by advancing it rather than by waiting.
 */
#include "finance/finance_screen_fixture.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "foundation/api_failure.h"
#include "support/task_runner.h"

#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

struct DetailFixture : FinanceScreenFixture
{
    DetailFixture()
    {
        for (const char *flowId : {"1", "2", "3"})
            answer("GET", QStringLiteral("/finance/flows/") + flowId,
                   detailReply(flowId, QStringLiteral("流水 ") + flowId));
    }

    std::unique_ptr<FinanceDetailViewModel> model = std::make_unique<FinanceDetailViewModel>(
        repository, DomainId(QStringLiteral("1")), clock);

    // Disposal runs in the destructor body, while the model and the base fixture's repository and
    // clock are all still alive.
    ~DetailFixture() { model->dispose(); }

    QStringList history() const
    {
        QStringList ids;
        for (const DomainId &id : model->history())
            ids.append(id.value());
        return ids;
    }

    // Counts all recorded requests whatever their path, so a stray extra call would also break the
    // expected numbers.
    int detailRequests() const { return int(service.requests().size()); }
};

} // namespace

class FlowDetailTest : public QObject
{
    Q_OBJECT

private slots:
    void historyOfRelatedRecords()
    {
        DetailFixture fixture;
        runTask(fixture.model->refresh());
        QCOMPARE(fixture.model->data()->title, QStringLiteral("流水 1"));
        QVERIFY(!fixture.model->canGoBack());
        // With a single entry there is nothing to go back to, and the history must stay as it is.
        runTask(fixture.model->back());
        QCOMPARE(fixture.history(), QStringList{"1"});

        runTask(fixture.model->showRecord(DomainId(QStringLiteral("2"))));
        QCOMPARE(fixture.history(), (QStringList{"1", "2"}));
        // An id already in the history is returned to, not appended: 1, 2 followed by 1 leaves
        // just 1.
        runTask(fixture.model->showRecord(DomainId(QStringLiteral("1"))));
        QCOMPARE(fixture.history(), QStringList{"1"});
        QCOMPARE(fixture.model->data()->title, QStringLiteral("流水 1"));

        runTask(fixture.model->showRecord(DomainId(QStringLiteral("2"))));
        runTask(fixture.model->showRecord(DomainId(QStringLiteral("3"))));
        QCOMPARE(fixture.history(), (QStringList{"1", "2", "3"}));
        runTask(fixture.model->back());
        QCOMPARE(fixture.history(), (QStringList{"1", "2"}));
        QCOMPARE(fixture.model->currentId(), DomainId(QStringLiteral("2")));
        QCOMPARE(fixture.model->data()->title, QStringLiteral("流水 2"));
        QVERIFY(fixture.model->canGoBack());
        // Records fetched within the minute came from the cache.
        QCOMPARE(fixture.detailRequests(), 3);
    }

    void refreshAlwaysAsksAndTheCacheExpires()
    {
        DetailFixture fixture;
        runTask(fixture.model->refresh());
        runTask(fixture.model->refresh());
        QCOMPARE(fixture.detailRequests(), 2);
        runTask(fixture.model->showRecord(DomainId(QStringLiteral("2"))));
        // Record 1 is now older than the minute the cache allows. After two refreshes and the read
        // of record 2, going back makes request four.
        fixture.clock.advance(61s);
        runTask(fixture.model->back());
        QCOMPARE(fixture.detailRequests(), 4);
    }

    void steppingFastCommitsOnlyTheLastRecord()
    {
        DetailFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/flows/2"), detailReply("2", QStringLiteral("慢")).delayed(100));
        runTask(fixture.model->refresh());
        // This call is started but not awaited, so record 3 is requested and shown while the reply
        // for 2 is still out. Running the slow task afterwards lets that late reply arrive, and it
        // must not replace 3.
        auto slow = fixture.model->showRecord(DomainId(QStringLiteral("2")));
        runTask(fixture.model->showRecord(DomainId(QStringLiteral("3"))));
        runTask(std::move(slow));
        QCOMPARE(fixture.model->data()->title, QStringLiteral("流水 3"));
        QCOMPARE(fixture.model->currentId(), DomainId(QStringLiteral("3")));
    }

    void failuresBecomeTheError()
    {
        DetailFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/flows/1"), FakeService::failure(404, 404, QStringLiteral("流水不存在")));
        runTask(fixture.model->refresh());
        QCOMPARE(fixture.model->error(), std::optional<QString>(QStringLiteral("流水不存在")));
        QVERIFY(!fixture.model->data());
    }

    void proofPreviewsCloseWithTheModel()
    {
        DetailFixture fixture;
        // The fixture's destructor disposes the model again, so dispose has to bear a second call.
        fixture.model->dispose();
        try {
            runTask(fixture.model->previews().loadProof(DomainId(QStringLiteral("1")), DomainId(QStringLiteral("9")), 1, true));
            QFAIL("the preview loaded after disposal");
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.message(), QStringLiteral("凭证预览已关闭"));
        }
        QCOMPARE(fixture.detailRequests(), 0);
    }
};

QTEST_MAIN(FlowDetailTest)
#include "tst_flow_detail.moc"
