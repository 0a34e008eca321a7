/*
 * Drives RemoteFinanceRepository against a fake service and checks both the requests it sends and
 * the records or failures it makes of the replies. A test registers its replies first, then runs
 * the returned coroutine to its end with runTask() and compares the value or the failure message,
 * often folded into one text so that good and bad rows share a table. Files are fetched through a
 * downloader handed to the repository; the fake one notes what it was asked in a Downloads object
 * shared with the test. The tables keep replies mostly as JSON text, because the difference
 * between 42 and "42" is often the very point.
 */
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_service_fixture.h"
#include "finance/finance_replies.h"
#include "finance/record_reading.h"
#include "foundation/api_failure.h"
#include "support/task_runner.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

using Call = std::function<QCoro::Task<>(RemoteFinanceRepository &)>;
using IdCall = std::function<QCoro::Task<DomainId>(RemoteFinanceRepository &)>;

// Stands for an absent optional, so that it cannot be mistaken for an empty text. Some rows below
// spell it out inside longer literals and must change along with it.
const QString none = QStringLiteral("<none>");
// This message and the next are compared whole with what the repository raises, so a change of
// wording there has to be repeated here.
const QString prefillInvalid = QStringLiteral("渠道账号回填信息无效，请刷新后重试");
const QString rowCountMismatch = QStringLiteral("查重结果行数不匹配");

// Rows carry the reply as JSON text, which keeps null, numbers and quoted numbers apart until this
// point.
Json parsed(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

//! The failure's message, or the empty text when the task succeeds.
QString failureOf(QCoro::Task<> task)
{
    try {
        // A task is move-only and is used up by running it. Catching the common type Failure lets
        // a row expect a service message or a format message alike, but does not tell which of
        // them was raised.
        runTask(std::move(task));
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

// Joins without spaces: 4 and 7 give "4,7", and an empty list gives an empty text.
QString numbers(const QList<qint64> &list)
{
    QStringList texts;
    for (const qint64 value : list)
        texts.append(QString::number(value));
    return texts.join(QLatin1Char(','));
}

QString describe(const FinanceImportStatus &status)
{
    // The message goes in last, so a percent sign in it cannot be taken for a place marker by a
    // later arg() call.
    QString text = QStringLiteral("%1 %2 %3/%4 %5").arg(status.state).arg(status.position).arg(status.proofPosition)
                       .arg(status.proofTotal).arg(status.message.value_or(none));
    if (!status.result)
        return text + QStringLiteral(" no result");
    // The first arg() fills %1; the call with three texts then fills %2 to %4 in a single pass.
    return text + QStringLiteral(" created=%1 dup=%2 rep=%3 unl=%4")
                      .arg(status.result->created)
                      .arg(numbers(status.result->duplicates), numbers(status.result->replaced),
                           numbers(status.result->unlinked));
}

//! What the fake downloader was asked, and what it answers.
struct Downloads
{
    QStringList asked; // "url | stem"
    // Unset lets the download succeed; a text makes it fail with that message.
    std::optional<QString> failure;
};

// Takes its texts by value because a coroutine keeps its parameters in its own frame, whereas
// references could dangle once it is suspended.
QCoro::Task<PickedFile> downloaded(QString stem, std::optional<QString> failure)
{
    // Thrown inside a coroutine, the failure is stored in the task and surfaces where the task is
    // awaited, not at the call.
    if (failure)
        throw ApiFailure(*failure);
    co_return PickedFile{stem + QStringLiteral(".pdf"), QByteArray("%PDF-1.7")};
}

// Adds a repository with a fake downloader to the service fixture, whose client is ready first
// because base classes are constructed before members.
struct RepositoryFixture : FinanceServiceFixture
{
    // Must stay declared before the repository: members are initialized in this order, and the
    // downloader copies this pointer.
    std::shared_ptr<Downloads> downloads = std::make_shared<Downloads>();
    // The init-capture copies the shared pointer instead of capturing the fixture, so the
    // downloader keeps the notes alive by itself.
    RemoteFinanceRepository repository{client, [downloads = downloads](QString url, QString stem) {
                                           downloads->asked.append(url + QStringLiteral(" | ") + stem);
                                           // The failure is read at the time of each download, so
                                           // a test can still set it after the fixture is built.
                                           return downloaded(std::move(stem), downloads->failure);
                                       }};
};

} // namespace

// Test columns need types known to Qt's meta-type system. The macro specializes a template and
// therefore stands outside every namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(IdCall)

class RemoteFinanceRepositoryTest : public QObject
{
    Q_OBJECT

private slots:
    // Two calls that answer with a bare id share one rule: the data must be a JSON text holding a
    // decimal id without a leading zero, no larger than 2^63 - 1. Data of another type and text
    // that breaks the rule give different messages.
    void appliesTheIdRuleToIdReplies_data()
    {
        QTest::addColumn<IdCall>("call");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected"); // the id text, or the failure

        // The repository is a parameter because the rows are built before the fixture of the test
        // exists.
        const IdCall proof = [](RemoteFinanceRepository &r) {
            return r.uploadProof(id("101"), QStringLiteral("payment_cert"), PickedFile{QStringLiteral("a.png"), "P"});
        };
        const IdCall newId = [](RemoteFinanceRepository &r) { return r.newId(); };
        QTest::newRow("proof id text") << proof << QByteArray(R"("42")") << "42";
        QTest::newRow("proof id number") << proof << QByteArray("123") << idNotText;
        QTest::newRow("proof id with a leading zero") << proof << QByteArray(R"("0123")") << badId;
        // A null is refused here, whereas saving a new channel account accepts it as "no id".
        QTest::newRow("proof id absent") << proof << QByteArray("null") << idNotText;
        QTest::newRow("proof id in an object") << proof << QByteArray(R"({"id":"42"})") << idNotText;
        // 2^63 - 1 is the last id accepted; the next row is larger by one and must be refused, not
        // wrapped or rounded.
        QTest::newRow("largest new id") << newId << QByteArray(R"("9223372036854775807")") << "9223372036854775807";
        QTest::newRow("new id past the largest") << newId << QByteArray(R"("9223372036854775808")") << badId;
        QTest::newRow("new id number") << newId << QByteArray("7") << idNotText;
    }

    void appliesTheIdRuleToIdReplies()
    {
        QFETCH(IdCall, call);
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        RepositoryFixture fixture;
        // Answers any request alike, so these rows test how the reply is read and not which path
        // was called.
        fixture.answerEverything(FakeService::envelope(parsed(reply)));

        QString outcome;
        // Value and failure end up in the same text. Only FormatFailure is caught: any other
        // failure escapes and fails the test.
        try {
            outcome = runTask(call(fixture.repository)).value();
        } catch (const FormatFailure &failure) {
            outcome = failure.message();
        }

        QCOMPARE(outcome, expected);
    }

    // An edit is sent with PUT and answers the id it was given, whatever the reply holds. A new
    // account is sent with POST, and its id has to come from the reply.
    void savingAChannelAccountAnswersItsId_data()
    {
        QTest::addColumn<QString>("accountId"); // empty: a new account
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("expected");

        QTest::newRow("edit ignores a numeric reply") << "12" << QByteArray("123") << QByteArray("PUT") << "12";
        QTest::newRow("edit ignores an object reply") << "12" << QByteArray(R"({"id":"99"})") << QByteArray("PUT")
                                                      << "12";
        // A new account may be saved without the service naming its id; the caller then gets an
        // empty optional, not a failure.
        QTest::newRow("new account without an id") << "" << QByteArray("null") << QByteArray("POST") << none;
        QTest::newRow("new account id") << "" << QByteArray(R"("77")") << QByteArray("POST") << "77";
        QTest::newRow("new account id number") << "" << QByteArray("77") << QByteArray("POST") << idNotText;
        // Zero is proper decimal text but still no valid id.
        QTest::newRow("new account id zero") << "" << QByteArray(R"("0")") << QByteArray("POST") << badId;
        QTest::newRow("new account id in an object") << "" << QByteArray(R"({"id":"77"})") << QByteArray("POST")
                                                     << idNotText;
    }

    void savingAChannelAccountAnswersItsId()
    {
        QFETCH(QString, accountId);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, method);
        QFETCH(QString, expected);
        RepositoryFixture fixture;
        fixture.answerEverything(FakeService::envelope(parsed(reply)));
        // The column holds plain text, so an empty one is turned into the missing id that marks a
        // new account.
        const std::optional<DomainId> given = accountId.isEmpty() ? std::nullopt
                                                                  : std::optional<DomainId>(DomainId(accountId));

        QString outcome;
        try {
            const std::optional<DomainId> saved =
                runTask(fixture.repository.saveChannelAccount(given, Json{{"short_name", "基本户"}}));
            outcome = saved ? saved->value() : none;
        } catch (const FormatFailure &failure) {
            outcome = failure.message();
        }

        QCOMPARE(outcome, expected);
        // value(0) gives a default request when nothing was sent, so the comparison fails instead
        // of an index out of range.
        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QCOMPARE(sent.method, method);
        // The record goes out as the caller built it, without the account id in the body.
        QCOMPARE(sent.body, QByteArray(R"({"short_name":"基本户"})"));
    }

    // Two kinds of refusal are told apart: a reply that cannot be read raises a FormatFailure,
    // while a readable account that does not fit the question raises an ApiFailure with the
    // prefill message.
    void prefillMustBeTheAskedAccountWithANumber_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure"); // empty: accepted
        QTest::addColumn<bool>("apiFailure");

        const auto account = [](const char *accountId, const char *accountNo) {
            return QByteArray::fromStdString(accountJson(accountId, accountNo).dump());
        };
        QTest::newRow("the asked account") << account("12", "6222") << QString() << false;
        // The test asks for account 12. Account 13 reads without trouble and is refused only
        // because its id differs.
        QTest::newRow("another account") << account("13", "6222") << prefillInvalid << true;
        // The right account with an empty number is of no use as a prefill and is refused with the
        // same message.
        QTest::newRow("no account number") << account("12", "") << prefillInvalid << true;
        QTest::newRow("not an object") << QByteArray("[]") << notObject << false;
        QTest::newRow("unreadable account") << QByteArray(R"({"id":12})") << idNotText << false;
    }

    void prefillMustBeTheAskedAccountWithANumber()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        QFETCH(bool, apiFailure);
        RepositoryFixture fixture;
        fixture.service.on("GET", QStringLiteral("/api/finance/channel-account-options/12"),
                           FakeService::envelope(parsed(reply)));

        try {
            const FinanceChannelAccount read = runTask(fixture.repository.channelAccountPrefill(id("12")));
            // Reached only when no failure was raised, so a row that expects one must stop here.
            QVERIFY2(failure.isEmpty(), "the prefill was accepted");
            QCOMPARE(read.id, id("12"));
            QCOMPARE(read.accountNo, QStringLiteral("6222"));
            QCOMPARE(read.bankName, QStringLiteral("招商银行"));
        } catch (const ApiFailure &caught) {
            QVERIFY(apiFailure);
            QCOMPARE(caught.message(), failure);
            // The service did answer, so this failure is neither marked offline nor given an HTTP
            // status.
            QVERIFY(!caught.offline());
            QVERIFY(!caught.status());
        } catch (const FormatFailure &caught) {
            QVERIFY(!apiFailure);
            QCOMPARE(caught.message(), failure);
        }
    }

    // The count must be a JSON integer; nothing is converted or defaulted, and an absent count is
    // a failure, not zero.
    void readsThePendingCount_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << FakeService::envelope(Json{{"pending", 3}}) << "3";
        QTest::newRow("text") << FakeService::envelope(Json{{"pending", "3"}}) << notInteger("pending");
        // 3.0 has a whole value but is a floating-point number in JSON, and that alone gets it
        // refused.
        QTest::newRow("float") << FakeService::envelope(Json{{"pending", 3.0}}) << notInteger("pending");
        QTest::newRow("absent") << FakeService::envelope(Json::object()) << notInteger("pending");
        QTest::newRow("list") << FakeService::envelope(Json::array({3})) << notObject;
        // An envelope without data fails the same way as a list: the count must sit inside an
        // object.
        QTest::newRow("no data") << FakeService::envelope() << notObject;
    }

    void readsThePendingCount()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, expected);
        RepositoryFixture fixture;
        fixture.service.on("GET", QStringLiteral("/api/finance/flows/pending-summary"), reply);

        QString outcome;
        try {
            outcome = QString::number(runTask(fixture.repository.pendingCount()));
        } catch (const FormatFailure &failure) {
            outcome = failure.message();
        }

        QCOMPARE(outcome, expected);
    }

    // The reply answers the rows by position: element i is the id of the flow that row i
    // duplicates, or null when there is none.
    void mapsDuplicateMatchesRowByRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        // For the keys k0, k1 and k2 this means that only k1 already exists, as flow 42.
        QTest::newRow("none, an id, none") << 3 << QByteArray(R"([null,"42",null])") << "<none>,42,<none>";
        // With one element too few or too many, positions no longer prove which row is meant, so
        // the whole reply is refused and nothing is padded or cut.
        QTest::newRow("one row short") << 3 << QByteArray(R"([null,"42"])") << rowCountMismatch;
        QTest::newRow("one row more") << 1 << QByteArray(R"([null,null])") << rowCountMismatch;
        QTest::newRow("numeric id") << 3 << QByteArray(R"([null,42,null])") << idNotText;
        QTest::newRow("object element") << 1 << QByteArray(R"([{"id":"42"}])") << idNotText;
        QTest::newRow("bad id text") << 2 << QByteArray(R"(["042",null])") << badId;
        QTest::newRow("not a list") << 1 << QByteArray(R"({"0":"42"})") << notList;
        // Even an empty check is sent: the test still expects a request with the body {"rows":[]}.
        QTest::newRow("no rows") << 0 << QByteArray("[]") << "";
    }

    void mapsDuplicateMatchesRowByRow()
    {
        QFETCH(int, rows);
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        RepositoryFixture fixture;
        fixture.service.on("POST", QStringLiteral("/api/finance/flows/import/check"),
                           FakeService::envelope(parsed(reply)));
        QList<Json> keys;
        // Built alongside the keys to give the expected body. For two rows that is
        // {"rows":[{"dedupe_key":"k0"},{"dedupe_key":"k1"}]}.
        Json sentRows = Json::array();
        for (int row = 0; row < rows; ++row) {
            std::string key = "k";
            key += std::to_string(row); // appended: GCC 12 misreads "k" + text as an overlapping copy
            keys.append(Json{{"dedupe_key", key}});
            sentRows.push_back(keys.last());
        }

        QString outcome;
        try {
            QStringList texts;
            for (const std::optional<DomainId> &match : runTask(fixture.repository.importMatches(keys)))
                texts.append(match ? match->value() : none);
            outcome = texts.join(QLatin1Char(','));
        } catch (const FormatFailure &failure) {
            outcome = failure.message();
        }

        QCOMPARE(outcome, expected);
        const Json body{{"rows", sentRows}};
        QCOMPARE(fixture.service.takeRequests().value(0).body, QByteArray::fromStdString(body.dump()));
    }

    // The replace flag follows from whether any replacement is given, and template_version is
    // present only for rows from the template.
    void opensAnImportJobWithItsReplacements_data()
    {
        QTest::addColumn<QList<qint64>>("rows");
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<bool>("fromTemplate");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("nothing replaced, legacy rows")
            << QList<qint64>{} << QStringList{} << false
            << QByteArray(R"({"total":9,"replace":false,"confirmed_replacements":{}})");
        // JSON object keys are text, so row 5 becomes "5", while the flow id stays a text as ids
        // do everywhere.
        QTest::newRow("row 5 replaces flow 42, template rows")
            << QList<qint64>{5} << QStringList{"42"} << true
            << QByteArray(R"({"total":9,"replace":true,"confirmed_replacements":{"5":"42"},"template_version":2})");
        // The rows are given as 10 and 2 but sent as 2 and 10, the numeric order of the map.
        // Sorting the keys as text would put "10" first.
        QTest::newRow("rows in their numeric order")
            << QList<qint64>{10, 2} << QStringList{"8", "7"} << false
            << QByteArray(R"({"total":9,"replace":true,"confirmed_replacements":{"2":"7","10":"8"}})");
    }

    void opensAnImportJobWithItsReplacements()
    {
        QFETCH(QList<qint64>, rows);
        QFETCH(QStringList, flows);
        QFETCH(bool, fromTemplate);
        QFETCH(QByteArray, body);
        RepositoryFixture fixture;
        fixture.service.on("PUT", QStringLiteral("/api/finance/imports/500"),
                           FakeService::envelope(Json{{"state", "UPLOADING"}, {"position", 0}}));
        // The two lists are paired by index and must be equally long: rows {10, 2} with flows
        // {"8", "7"} give 2 to 7 and 10 to 8.
        QMap<qint64, DomainId> replacements;
        for (qsizetype i = 0; i < rows.size(); ++i)
            replacements.insert(rows.at(i), DomainId(flows.at(i)));

        const FinanceImportStatus status =
            runTask(fixture.repository.openImport(id("500"), 9, replacements, fromTemplate));

        // The reply holds just a state and a position, so the proof counts read as zero, and
        // message and result stay unset.
        QCOMPARE(describe(status), QStringLiteral("UPLOADING 0 0/0 <none> no result"));
        QCOMPARE(fixture.service.takeRequests().value(0).body, body);
    }

    // Each row alters one complete status, by a patch, by removing keys or both ways left empty,
    // and names either the failure or the described result.
    void readsImportJobStatuses_data()
    {
        // Declares the columns for patch, removed keys and failure. The expected text is added
        // after them, so the helper below must stream its values in that order.
        addRecordColumns();
        QTest::addColumn<QString>("expected");
        // The expected text defaults to empty because it is not compared when reading fails.
        const auto row = [](const char *name, const char *patch, const QStringList &removed, const QString &failure,
                            const char *expected = "") {
            QTest::newRow(name) << QByteArray(patch) << removed << failure << QString::fromUtf8(expected);
        };
        row("whole status", "", {}, {}, "DONE 3 2/2 完成 created=2 dup=0 rep=1 unl=");
        // Absent proof counts read as zero, but the next row shows that a null count is refused:
        // absent and null are not the same here.
        row("proof counts absent", "", {"proof_position", "proof_total"}, {}, "DONE 3 0/0 完成 created=2 dup=0 rep=1 unl=");
        row("proof total null", R"({"proof_total":null})", {}, notInteger("proof_total"));
        row("proof position text", R"({"proof_position":"1"})", {}, notInteger("proof_position"));
        row("state absent", "", {"state"}, notText("state"));
        row("position absent", "", {"position"}, notInteger("position"));
        // For the message, unlike the counts, null is fine and means that there is none.
        row("message null", R"({"message":null})", {}, {}, "DONE 3 2/2 <none> created=2 dup=0 rep=1 unl=");
        row("message number", R"({"message":5})", {}, notText("message"));
        row("result null", R"({"result":null})", {}, {}, "DONE 3 2/2 完成 no result");
        row("result absent", "", {"result"}, {}, "DONE 3 2/2 完成 no result");
        row("result a list", R"({"result":[]})", {}, notObject);
        // The patch takes the place of the whole result, so the replaced row 1 of the complete
        // status is gone and the list reads as empty.
        row("replaced and unlinked absent", R"({"result":{"created":0,"duplicates":[4,7]}})", {}, {},
            "DONE 3 2/2 完成 created=0 dup=4,7 rep= unl=");
        row("replaced and unlinked null", R"({"result":{"created":1,"duplicates":[],"replaced":null,"unlinked":null}})",
            {}, {}, "DONE 3 2/2 完成 created=1 dup= rep= unl=");
        // The duplicates are required, absent or null, while the replaced and unlinked lists may
        // be either.
        row("duplicates absent", R"({"result":{"created":1,"replaced":[]}})", {}, notList);
        row("duplicates null", R"({"result":{"created":1,"duplicates":null}})", {}, notList);
        row("created absent", R"({"result":{"duplicates":[]}})", {}, notInteger("created"));
        row("duplicate as text", R"({"result":{"created":1,"duplicates":["1"]}})", {}, notInteger("duplicates"));
        // An integer alone is not enough: entries below zero are refused, while the zero in the
        // complete status is accepted.
        row("replaced negative", R"({"result":{"created":1,"duplicates":[],"replaced":[-1]}})", {},
            notInteger("replaced"));
        row("unlinked float", R"({"result":{"created":1,"duplicates":[],"unlinked":[1.0]}})", {},
            notInteger("unlinked"));
        row("unlinked null element", R"({"result":{"created":1,"duplicates":[],"unlinked":[null]}})", {},
            notInteger("unlinked"));
        // 2^63 is one past the signed 64-bit range and must be refused, since a narrowing
        // conversion would turn it negative.
        row("duplicate past the 64-bit range", R"({"result":{"created":1,"duplicates":[9223372036854775808]}})", {},
            notInteger("duplicates"));
    }

    void readsImportJobStatuses()
    {
        QFETCH(QString, expected);
        QString failure;
        const std::optional<FinanceImportStatus> status = readPatchedRecord<FinanceImportStatus>(statusJson(), &failure);
        // QTEST compares with the column of that name in the current row. Good rows expect an
        // empty failure, so a failed read stops here and never reaches the description.
        QTEST(failure, "failure");
        if (status)
            QCOMPARE(describe(*status), expected);
    }

    // Asking for the status and cancelling share one path and differ only in the method; running
    // has a path of its own.
    void followsImportJobsThroughTheirPaths_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("run") << "run" << QByteArray("POST") << QByteArray("/api/finance/imports/500/run");
        QTest::newRow("status") << "status" << QByteArray("GET") << QByteArray("/api/finance/imports/500");
        QTest::newRow("cancel") << "cancel" << QByteArray("DELETE") << QByteArray("/api/finance/imports/500");
    }

    void followsImportJobsThroughTheirPaths()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        RepositoryFixture fixture;
        // The reply gives a proof total but no proof position, which must read as 0/5.
        fixture.answerEverything(FakeService::envelope(Json{{"state", "RUNNING"}, {"position", 2}, {"proof_total", 5}}));
        RemoteFinanceRepository &repository = fixture.repository;

        // Anything other than "run" or "status" falls through to cancelling, so a new operation
        // needs its own branch here as well as a row.
        const FinanceImportStatus status = runTask(operation == QLatin1String("run")
                                                       ? repository.runImport(id("500"))
                                                       : operation == QLatin1String("status")
                                                       ? repository.importStatus(id("500"))
                                                       : repository.cancelImport(id("500")));

        QCOMPARE(describe(status), QStringLiteral("RUNNING 2 0/5 <none> no result"));
        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.target, target);
        // The job is named by the path alone, so even the POST carries no body.
        QVERIFY(sent.body.isEmpty());
    }

    // The cache belongs to the caller and is passed to every call, so replies are shared between
    // calls that name the same cache.
    void readsTheDetailThroughTheCallersCache()
    {
        RepositoryFixture fixture;
        fixture.service.on("GET", QStringLiteral("/api/finance/flows/101"), FakeService::envelope(flowJson("101")));
        RemoteFinanceRepository::DetailCache cache;

        // Both calls are made before either task is run to its end, so the second has to share the
        // request of the first. The third call comes after the reply and is served from the cache.
        auto first = fixture.repository.detail(id("101"), cache);
        auto second = fixture.repository.detail(id("101"), cache);
        const FinanceFlow one = runTask(std::move(first));
        const FinanceFlow two = runTask(std::move(second));
        const FinanceFlow three = runTask(fixture.repository.detail(id("101"), cache));

        QCOMPARE(one.id, id("101"));
        QCOMPARE(one.title, QStringLiteral("一月服务费"));
        QCOMPARE(one.amount, FinanceMoney(12345));
        QVERIFY(one == two);
        QVERIFY(one == three);
        // Three reads of the same flow cost one request.
        QCOMPARE(fixture.service.takeRequests().size(), 1);
    }

    void readsAKeptReplyAgainOnEveryCall()
    {
        // An object is kept even when it does not read as a flow: every call
        // reads it again and fails the same way, without a new request.
        RepositoryFixture fixture;
        Json unreadable = flowJson("101");
        // The reply remains a JSON object and lacks just one required field, which is what
        // separates this case from the replies that are not kept.
        unreadable.erase("title");
        fixture.service.on("GET", QStringLiteral("/api/finance/flows/101"), FakeService::envelope(unreadable));
        RemoteFinanceRepository::DetailCache cache;

        // dropped() turns a task with a value into the plain one that failureOf() takes; only the
        // failure matters here.
        const QString first = failureOf(dropped(fixture.repository.detail(id("101"), cache)));
        const QString second = failureOf(dropped(fixture.repository.detail(id("101"), cache)));

        QCOMPARE(first, notText("title"));
        QCOMPARE(second, notText("title"));
        // Proves that the second failure came from the kept reply and not from asking again.
        QCOMPARE(fixture.service.takeRequests().size(), 1);
    }

    // A service failure or data that is not an object must leave nothing behind, or one bad answer
    // would block the flow for as long as the cache lives.
    void doesNotKeepAFailedDetail_data()
    {
        QTest::addColumn<FakeReply>("firstReply");
        QTest::addColumn<QString>("failure");
        QTest::newRow("service failure") << FakeService::failure(500, 50000, QStringLiteral("服务繁忙"))
                                         << QStringLiteral("服务繁忙");
        // The flow inside the list is complete, but the reply itself has to be the object.
        QTest::newRow("reply not an object") << FakeService::envelope(Json::array({flowJson("101")})) << notObject;
        QTest::newRow("no data") << FakeService::envelope() << notObject;
    }

    void doesNotKeepAFailedDetail()
    {
        QFETCH(FakeReply, firstReply);
        QFETCH(QString, failure);
        RepositoryFixture fixture;
        // Shared, because the handler stored in the service and the test must count in the same
        // place.
        auto calls = std::make_shared<int>(0);
        fixture.service.on("GET", QStringLiteral("/api/finance/flows/101"),
                           [calls, firstReply](const RecordedRequest &) {
                               // The count is raised before it is compared: the first request sees
                               // 1 and gets the bad reply, and later ones get the flow.
                               return ++*calls == 1 ? firstReply : FakeService::envelope(flowJson("101"));
                           });
        RemoteFinanceRepository::DetailCache cache;

        QCOMPARE(failureOf(dropped(fixture.repository.detail(id("101"), cache))), failure);
        const FinanceFlow flow = runTask(fixture.repository.detail(id("101"), cache));

        QCOMPARE(flow.id, id("101"));
        QCOMPARE(*calls, 2);
        // The failed attempt left no entry beside the good one.
        QCOMPARE(cache.size(), 1);
    }

    // Getting the file takes two steps: the service is asked for an address, then the downloader
    // for the file behind it. The path of the first step depends on whether the proof belongs to a
    // stored flow.
    void downloadsTheOriginalProofFromTheGivenAddress_data()
    {
        QTest::addColumn<QString>("flowId"); // empty: no stored flow
        QTest::addColumn<QString>("path");
        QTest::newRow("proof of a stored flow") << "101" << "/api/finance/flows/101/invoices/88";
        QTest::newRow("proof not yet stored") << "" << "/api/assets/88/access";
    }

    void downloadsTheOriginalProofFromTheGivenAddress()
    {
        QFETCH(QString, flowId);
        QFETCH(QString, path);
        RepositoryFixture fixture;
        // The address holds an escaped plus sign and an ampersand. It must reach the downloader
        // unchanged, since decoding %2B and encoding the address again could yield a different
        // text.
        const QString url = QStringLiteral("https://files.example.com/p/88?sig=a%2Bb&expires=1");
        fixture.service.on("GET", path, FakeService::envelope(Json{{"url", url.toStdString()}}));
        const std::optional<DomainId> flow = flowId.isEmpty() ? std::nullopt
                                                              : std::optional<DomainId>(DomainId(flowId));

        const PickedFile file = runTask(fixture.repository.proofOriginal(flow, id("88")));

        // The repository supplies the stem 凭证-88, built from the proof id; the ending comes from
        // the downloader.
        QCOMPARE(file.name, QStringLiteral("凭证-88.pdf"));
        QCOMPARE(file.bytes, QByteArray("%PDF-1.7"));
        QCOMPARE(fixture.downloads->asked, QStringList{url + QStringLiteral(" | 凭证-88")});
        // Just the address comes from the service; the file itself is fetched by the downloader.
        QCOMPARE(fixture.service.takeRequests().size(), 1);
    }

    void failsTheOriginalProofWithoutDownloading_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("downloadFailure"); // empty: the downloader succeeds
        QTest::addColumn<QString>("failure");
        // Zero means the call failed before the downloader was asked. In the last row it is asked
        // once, and its failure reaches the caller with the message unchanged.
        QTest::addColumn<int>("downloads");
        QTest::newRow("no url") << FakeService::envelope(Json::object()) << QString() << notText("url") << 0;
        QTest::newRow("url not text") << FakeService::envelope(Json{{"url", 5}}) << QString() << notText("url") << 0;
        QTest::newRow("access refused") << FakeService::failure(403, 40300, QStringLiteral("无权查看凭证")) << QString()
                                        << QStringLiteral("无权查看凭证") << 0;
        QTest::newRow("download fails") << FakeService::envelope(Json{{"url", "https://files.example.com/p"}})
                                        << QStringLiteral("文件下载失败，请重试")
                                        << QStringLiteral("文件下载失败，请重试") << 1;
    }

    void failsTheOriginalProofWithoutDownloading()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, downloadFailure);
        QFETCH(QString, failure);
        QFETCH(int, downloads);
        RepositoryFixture fixture;
        // An empty text in the row leaves the optional unset, because a set but empty failure
        // would still make the download throw.
        if (!downloadFailure.isEmpty())
            fixture.downloads->failure = downloadFailure;
        fixture.service.on("GET", QStringLiteral("/api/assets/88/access"), reply);

        QCOMPARE(failureOf(dropped(fixture.repository.proofOriginal(std::nullopt, id("88")))), failure);
        QCOMPARE(fixture.downloads->asked.size(), downloads);
    }

    // Calls already under way must hold what they need themselves, such as the client and the
    // downloader, because their repository may be destroyed before the reply arrives.
    void callsOutliveTheRepository()
    {
        // The plain service fixture is used so that the repository can be made on the heap and
        // destroyed in the middle of the test.
        FinanceServiceFixture fixture;
        // The delay keeps the reply pending until the repository is gone; an immediate one might
        // leave nothing to prove.
        fixture.service.on("GET", QStringLiteral("/api/assets/88/access"),
                           FakeService::envelope(Json{{"url", "https://files.example.com/p"}}).delayed(30));
        fixture.service.on("GET", QStringLiteral("/api/finance/flows/101"),
                           FakeService::envelope(flowJson("101")).delayed(30));
        auto downloads = std::make_shared<Downloads>();
        auto repository = std::make_unique<RemoteFinanceRepository>(fixture.client, [downloads](QString url, QString stem) {
            downloads->asked.append(url + QStringLiteral(" | ") + stem);
            return downloaded(std::move(stem), std::nullopt);
        });
        // Declared before the tasks and so destroyed after them: the detail call may use the cache
        // until it ends.
        RemoteFinanceRepository::DetailCache cache;

        auto proof = repository->proofOriginal(std::nullopt, id("88"));
        auto flow = repository->detail(id("101"), cache);
        // Neither call has its reply yet. The proof call still has to ask the downloader after
        // this, although the repository that was given it no longer exists.
        repository.reset();

        QCOMPARE(runTask(std::move(proof)).name, QStringLiteral("凭证-88.pdf"));
        QCOMPARE(runTask(std::move(flow)).id, id("101"));
        QCOMPARE(downloads->asked, QStringList{QStringLiteral("https://files.example.com/p | 凭证-88")});
    }

    // Each row gives one call a reply of the wrong shape: a list for an object, an object for a
    // list, a bad element or a bad field. A new repository method that reads a reply belongs here
    // too.
    void refusesRepliesOfTheWrongShape_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure");
        const auto row = [](const char *name, Call call, const char *reply, const QString &failure) {
            QTest::newRow(name) << call << QByteArray(reply) << failure;
        };
        // Captured by value in the rows below, because the calls run after this function has
        // returned.
        FinanceQuery query;
        query.startDate = QStringLiteral("2026-01-01");
        query.endDate = QStringLiteral("2026-01-31");

        row("flows without items", [query](RemoteFinanceRepository &r) { return dropped(r.flows(query, 1, 20)); },
            R"({"total":0})", notList);
        row("flows as a list", [query](RemoteFinanceRepository &r) { return dropped(r.flows(query, 1, 20)); }, "[]",
            notObject);
        row("submitted flow as a list",
            [](RemoteFinanceRepository &r) { return dropped(r.submitFlow(Json{{"title", "x"}}, {})); }, "[]",
            notObject);
        // A null is no object either: an update must answer with the flow, not merely succeed.
        row("updated flow missing", [](RemoteFinanceRepository &r) { return dropped(r.updateFlow(id("5"), Json::object())); },
            "null", notObject);
        row("related options as an object",
            [](RemoteFinanceRepository &r) { return dropped(r.relatedFlowOptions(QString(), std::nullopt)); }, "{}",
            notList);
        // The outer list is right here, so this row shows that its elements are checked as well.
        row("related option not an object",
            [](RemoteFinanceRepository &r) { return dropped(r.relatedFlowOptions(QString(), std::nullopt)); }, "[1]",
            notObject);
        row("filter options missing",
            [](RemoteFinanceRepository &r) { return dropped(r.flowChannelAccountOptions(QStringLiteral("INCOME"))); },
            "null", notList);
        row("preview as a list",
            [](RemoteFinanceRepository &r) { return dropped(r.proofPreview(std::nullopt, id("8"), 1, true)); }, "[]",
            notObject);
        row("flow accounts as an object",
            [](RemoteFinanceRepository &r) { return dropped(r.flowAccounts(QString(), std::nullopt)); }, "{}",
            notList);
        // A bare id is refused because the whole account is expected, whereas for uploadProof() it
        // is the normal answer.
        row("saved flow account as text",
            [](RemoteFinanceRepository &r) { return dropped(r.saveFlowAccount(QStringLiteral("a"), QStringLiteral("b"))); },
            R"("9")", notObject);
        // The id rule also holds inside records: the number 5 is refused where "5" would do.
        row("icon with a numeric id", [](RemoteFinanceRepository &r) { return dropped(r.icons()); },
            R"([{"id":5,"url":"u"}])", idNotText);
        row("icon without url", [](RemoteFinanceRepository &r) { return dropped(r.icons()); }, R"([{"id":"5"}])",
            notText("url"));
        row("uploaded icon as text",
            [](RemoteFinanceRepository &r) { return dropped(r.uploadIcon(PickedFile{QStringLiteral("i.svg"), "<svg/>"})); },
            R"("5")", notObject);
        row("registered icon missing", [](RemoteFinanceRepository &r) { return dropped(r.registerIconAsset(id("5"))); },
            "null", notObject);
        row("categories as an object", [](RemoteFinanceRepository &r) { return dropped(r.categories()); }, "{}",
            notList);
        row("catalog element a list", [](RemoteFinanceRepository &r) { return dropped(r.categoryCatalog()); }, "[[]]",
            notObject);
        // Saving a category answers with a list, so a single object is refused even though it
        // looks like one category.
        row("saved categories as an object",
            [](RemoteFinanceRepository &r) { return dropped(r.saveCategory(QStringLiteral("A"), QStringLiteral("甲"))); },
            R"({"id":"1"})", notList);
        row("channel accounts as text", [](RemoteFinanceRepository &r) { return dropped(r.channelAccounts()); },
            R"("x")", notList);
        row("channel account as a list", [](RemoteFinanceRepository &r) { return dropped(r.channelAccount(id("12"))); },
            "[]", notObject);
        row("account options element text", [](RemoteFinanceRepository &r) { return dropped(r.channelAccountOptions()); },
            R"(["12"])", notObject);
        // The text "true" is not accepted as a flag; there is no conversion between text and
        // boolean.
        row("payment account flag as text",
            [](RemoteFinanceRepository &r) { return dropped(r.setPaymentAccount(id("12"), Json::object())); },
            R"({"payment_account":"true","updated_at":"t"})", notBool("payment_account"));
        // The flag is good here, and the missing time alone makes the reply unreadable.
        row("payment account without a time",
            [](RemoteFinanceRepository &r) { return dropped(r.setPaymentAccount(id("12"), Json::object())); },
            R"({"payment_account":true})", notText("updated_at"));
        row("sync accounts as an object",
            [](RemoteFinanceRepository &r) { return dropped(r.syncAccounts(QStringLiteral("ALIPAY"), id("12"))); },
            "{}", notList);
        // The overview and the trend answer with one object, unlike the lists around them.
        row("overview as a list", [query](RemoteFinanceRepository &r) { return dropped(r.overview(query)); }, "[]",
            notObject);
        row("trend as text",
            [query](RemoteFinanceRepository &r) { return dropped(r.trends(query, QStringLiteral("DAY"))); }, R"("x")",
            notObject);
        row("alipay accounts as an object",
            [](RemoteFinanceRepository &r) { return dropped(r.alipayImportAccounts({QStringLiteral("a")})); }, "{}",
            notList);
        row("import status as a list", [](RemoteFinanceRepository &r) { return dropped(r.importStatus(id("5"))); },
            "[]", notObject);
    }

    void refusesRepliesOfTheWrongShape()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        RepositoryFixture fixture;
        fixture.answerEverything(FakeService::envelope(parsed(reply)));

        // Only the message is compared. A call that accepted the reply would give an empty text
        // and so differ from the expected failure.
        QCOMPARE(failureOf(call(fixture.repository)), failure);
    }

    // The counterpart to the table above: well-formed replies, with a look at the fields most
    // easily mixed up.
    void mapsRepliesToRecords()
    {
        RepositoryFixture fixture;
        fixture.service.on("PATCH", QStringLiteral("/api/finance/channel-accounts/12/payment-account"),
                           FakeService::envelope(Json{{"payment_account", true}, {"updated_at", "2026-02-01T00:00:00Z"}}));
        // The child comes before its parent, so the tree must not rely on parents being listed
        // first.
        fixture.service.on("GET", QStringLiteral("/api/finance/categories"),
                           FakeService::envelope(Json::parse(R"([
                               {"id": "2", "parent_id": "1", "code": "RENT", "name": "房租"},
                               {"id": "1", "code": "OFFICE", "name": "办公"}
                           ])")));
        Json page = Json::object();
        page["items"] = Json::array({flowJson("7"), flowJson("8")});
        // The total is read from the reply and not counted from the items: 42 flows in all, two of
        // them on this page.
        page["total"] = 42;
        page["page_no"] = 2;
        page["page_size"] = 2;
        fixture.service.on("GET", QStringLiteral("/api/finance/flows"), FakeService::envelope(page));
        fixture.service.on("GET", QStringLiteral("/api/finance/channel-accounts"),
                           FakeService::envelope(Json::array({accountJson("12", "6222"), accountJson("13", "6223")})));

        const auto state = runTask(fixture.repository.setPaymentAccount(id("12"), Json{{"payment_account", true}}));
        QVERIFY(state.selected);
        QCOMPARE(state.updatedAt, QStringLiteral("2026-02-01T00:00:00Z"));

        const FinanceCategoryTree tree = runTask(fixture.repository.categories());
        QCOMPARE(tree.categories().size(), 2);
        // The categories keep the order of the reply, so RENT stays first although its parent
        // follows it.
        QCOMPARE(tree.categories().at(0).code, QStringLiteral("RENT"));
        // Looks the category up by id, because its position in the list says nothing about the
        // tree.
        const auto rent = tree.byId().constFind(id("2"));
        QVERIFY(rent != tree.byId().constEnd());
        QCOMPARE(rent->parentId, std::optional<DomainId>(id("1")));

        const FinancePage<FinanceFlowSummary> flows = runTask(fixture.repository.flows(FinanceQuery(), 2, 2));
        QCOMPARE(flows.items.size(), 2);
        // Checks the second item, which would be wrong if the items were reversed or the first one
        // repeated.
        QCOMPARE(flows.items.at(1).id, id("8"));
        QCOMPARE(flows.total, qint64(42));
        QCOMPARE(flows.pageNo, qint64(2));

        const QList<FinanceChannelAccount> accounts = runTask(fixture.repository.channelAccounts());
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.at(1).accountNo, QStringLiteral("6223"));
    }
};

// Needs no GUI, but the application object supplies the event loop that the coroutines and the
// delayed replies depend on.
QTEST_GUILESS_MAIN(RemoteFinanceRepositoryTest)
#include "tst_repository.moc"
