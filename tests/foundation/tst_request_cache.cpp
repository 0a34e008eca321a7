#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/request_cache.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

using Cache = RequestCache<QString, QString>;

// The load handed to the cache: counts its calls and answers either at once
// ("<key>#<call>") or, with `manual`, when the test ends it.
class Loader
{
public:
    bool manual = false;
    int calls = 0;
    QList<AsyncCompletion<QString>> running;

    Cache::Load forKey(const QString &key)
    {
        return [this, key] { return start(key); };
    }

private:
    QCoro::Task<QString> start(const QString &key)
    {
        ++calls;
        AsyncCompletion<QString> load;
        running.append(load);
        if (!manual)
            load.complete(key + QLatin1Char('#') + QString::number(calls));
        return load.wait();
    }
};

// Reads again as soon as the first read fails, inside the failure's delivery,
// like a view model that retries at once.
QCoro::Task<> retryOnFailure(QCoro::Task<QString> first, Cache *cache, Loader *loader,
                             std::optional<QCoro::Task<QString>> *retry)
{
    try {
        co_await std::move(first);
    } catch (const ApiFailure &) {
    }
    retry->emplace(cache->read(loader->forKey(QStringLiteral("A")), QStringLiteral("A")));
}

QString readNow(Cache &cache, Loader &loader, const QString &key)
{
    return runTask(cache.read(loader.forKey(key), key));
}

} // namespace

class RequestCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void callersOfARunningLoadShareIt()
    {
        FakeClock clock;
        Cache cache({.clock = &clock});
        Loader loader;
        loader.manual = true;
        std::vector<QCoro::Task<QString>> readers;
        for (int i = 0; i < 4; ++i)
            readers.push_back(cache.read(loader.forKey("roles"), QStringLiteral("roles")));
        QCOMPARE(loader.calls, 1);

        loader.running[0].complete(QStringLiteral("三个角色"));
        for (auto &reader : readers)
            QCOMPARE(runTask(std::move(reader)), QStringLiteral("三个角色"));
        QCOMPARE(runTask(cache.read(loader.forKey("roles"), QStringLiteral("roles"))), QStringLiteral("三个角色"));
        QCOMPARE(loader.calls, 1);
    }

    void leastRecentlyUsedAnswersMakeWay_data()
    {
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("one entry: A B A") << 1 << QStringList{"A", "B", "A"} << 3 << QStringList{"A"};
        QTest::newRow("two entries: A B A C") << 2 << QStringList{"A", "B", "A", "C"} << 3 << QStringList{"A", "C"};
        QTest::newRow("two entries: A B C") << 2 << QStringList{"A", "B", "C"} << 3 << QStringList{"B", "C"};
        QTest::newRow("three entries: A B A A") << 3 << QStringList{"A", "B", "A", "A"} << 2 << QStringList{"A", "B"};
    }

    void leastRecentlyUsedAnswersMakeWay()
    {
        QFETCH(int, maxEntries);
        QFETCH(QStringList, reads);
        QFETCH(int, calls);
        QFETCH(QStringList, kept);
        FakeClock clock;
        Cache cache({.maxEntries = maxEntries, .clock = &clock});
        Loader loader;
        for (const QString &key : reads)
            readNow(cache, loader, key);
        QCOMPARE(loader.calls, calls);
        QCOMPARE(cache.size(), kept.size());
        for (const QString &key : kept)
            readNow(cache, loader, key);
        QCOMPARE(loader.calls, calls);
    }

    void answersExpireAfterTheirAge_data()
    {
        QTest::addColumn<int>("maxAgeSeconds");
        QTest::addColumn<int>("laterSeconds");
        QTest::addColumn<bool>("loadsAgain");
        QTest::newRow("default age, 299 s later") << 0 << 299 << false;
        QTest::newRow("default age, 300 s later") << 0 << 300 << true;
        QTest::newRow("default age, 301 s later") << 0 << 301 << true;
        QTest::newRow("detail age, 59 s later") << 60 << 59 << false;
        QTest::newRow("detail age, 61 s later") << 60 << 61 << true;
    }

    void answersExpireAfterTheirAge()
    {
        QFETCH(int, maxAgeSeconds);
        QFETCH(int, laterSeconds);
        QFETCH(bool, loadsAgain);
        FakeClock clock;
        Cache::Options options{.clock = &clock};
        if (maxAgeSeconds > 0)
            options.maxAge = std::chrono::seconds(maxAgeSeconds);
        Cache cache(options);
        Loader loader;
        QCOMPARE(readNow(cache, loader, "A"), QStringLiteral("A#1"));
        clock.advance(std::chrono::seconds(laterSeconds));
        QCOMPARE(readNow(cache, loader, "A"), loadsAgain ? QStringLiteral("A#2") : QStringLiteral("A#1"));
        QCOMPARE(loader.calls, loadsAgain ? 2 : 1);
    }

    void aHitRenewsRecencyButNotAge()
    {
        FakeClock clock;
        Cache cache({.maxAge = 300s, .maxEntries = 2, .clock = &clock});
        Loader loader;
        readNow(cache, loader, "A");
        clock.advance(200s);
        readNow(cache, loader, "A");
        clock.advance(101s);
        QCOMPARE(readNow(cache, loader, "A"), QStringLiteral("A#2"));
    }

    void failuresFailEveryJoinedCallerAndAreNotKept()
    {
        FakeClock clock;
        Cache cache({.clock = &clock});
        Loader loader;
        loader.manual = true;
        auto first = cache.read(loader.forKey("A"), QStringLiteral("A"));
        auto second = cache.read(loader.forKey("A"), QStringLiteral("A"));
        loader.running[0].fail(ApiFailure(QStringLiteral("网络不可用")));
        QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(first)).message(), QStringLiteral("网络不可用"));
        QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(second)).message(), QStringLiteral("网络不可用"));
        QCOMPARE(cache.size(), 0);

        loader.manual = false;
        QCOMPARE(readNow(cache, loader, "A"), QStringLiteral("A#2"));
        QCOMPARE(loader.calls, 2);
    }

    void forgettingDuringALoadHandsTheWaitersItsValueButKeepsNothing_data()
    {
        QTest::addColumn<bool>("clearAll");
        QTest::newRow("invalidate the key") << false;
        QTest::newRow("clear the cache") << true;
    }

    void forgettingDuringALoadHandsTheWaitersItsValueButKeepsNothing()
    {
        QFETCH(bool, clearAll);
        FakeClock clock;
        Cache cache({.maxEntries = 4, .clock = &clock});
        Loader loader;
        loader.manual = true;
        auto waiting = cache.read(loader.forKey("A"), QStringLiteral("A"));
        if (clearAll)
            cache.clear();
        else
            cache.invalidate(QStringLiteral("A"));

        // A read after forgetting starts its own load instead of joining.
        auto fresh = cache.read(loader.forKey("A"), QStringLiteral("A"));
        QCOMPARE(loader.calls, 2);
        loader.running[1].complete(QStringLiteral("新值"));
        QCOMPARE(runTask(std::move(fresh)), QStringLiteral("新值"));

        loader.running[0].complete(QStringLiteral("旧值"));
        QCOMPARE(runTask(std::move(waiting)), QStringLiteral("旧值"));
        // The forgotten load did not overwrite the newer answer.
        QCOMPARE(runTask(cache.read(loader.forKey("A"), QStringLiteral("A"))), QStringLiteral("新值"));
        QCOMPARE(loader.calls, 2);
    }

    void invalidateAndClearForgetKeptAnswers()
    {
        FakeClock clock;
        Cache cache({.maxEntries = 4, .clock = &clock});
        Loader loader;
        readNow(cache, loader, "A");
        readNow(cache, loader, "B");
        cache.invalidate(QStringLiteral("A"));
        QCOMPARE(readNow(cache, loader, "B"), QStringLiteral("B#2"));
        QCOMPARE(readNow(cache, loader, "A"), QStringLiteral("A#3"));
        cache.clear();
        QCOMPARE(cache.size(), 0);
        QCOMPARE(readNow(cache, loader, "B"), QStringLiteral("B#4"));
    }

    void retainDecidesWhatIsKept_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("final answer kept") << true;
        QTest::newRow("unfinished answer not kept") << false;
    }

    void retainDecidesWhatIsKept()
    {
        QFETCH(bool, keep);
        FakeClock clock;
        Cache cache({.clock = &clock});
        Loader loader;
        QString seen;
        Cache::Retain retain = [&seen, keep](const QString &value) {
            seen = value;
            return keep;
        };
        QCOMPARE(runTask(cache.read(loader.forKey("A"), QStringLiteral("A"), retain)), QStringLiteral("A#1"));
        QCOMPARE(seen, QStringLiteral("A#1"));
        runTask(cache.read(loader.forKey("A"), QStringLiteral("A"), retain));
        QCOMPARE(loader.calls, keep ? 1 : 2);
    }

    void callersWithoutAKeyShareTheAnswerUnderNone()
    {
        FakeClock clock;
        Cache cache({.clock = &clock});
        Loader loader;
        QCOMPARE(runTask(cache.read(loader.forKey("options"))), QStringLiteral("options#1"));
        QCOMPARE(runTask(cache.read(loader.forKey("options"))), QStringLiteral("options#1"));
        // A keyed read is another entry.
        QCOMPARE(readNow(cache, loader, "options"), QStringLiteral("options#2"));
        QCOMPARE(loader.calls, 2);
    }

    void aCacheDestroyedDuringALoadStillAnswersItsWaiters()
    {
        FakeClock clock;
        auto cache = std::make_unique<Cache>(Cache::Options{.clock = &clock});
        Loader loader;
        loader.manual = true;
        auto waiting = cache->read(loader.forKey("A"), QStringLiteral("A"));
        cache.reset();
        loader.running[0].complete(QStringLiteral("值"));
        QCOMPARE(runTask(std::move(waiting)), QStringLiteral("值"));
    }

    void aCallerReadingAgainOnFailureStartsANewLoad()
    {
        FakeClock clock;
        Cache cache({.clock = &clock});
        Loader loader;
        loader.manual = true;
        auto first = cache.read(loader.forKey("A"), QStringLiteral("A"));
        std::optional<QCoro::Task<QString>> retry;
        auto watcher = retryOnFailure(std::move(first), &cache, &loader, &retry);
        loader.running[0].fail(ApiFailure(QStringLiteral("超时")));
        runTask(std::move(watcher));
        QVERIFY(retry);
        QCOMPARE(loader.calls, 2);
        loader.running[1].complete(QStringLiteral("重试成功"));
        QCOMPARE(runTask(std::move(*retry)), QStringLiteral("重试成功"));
    }
};

QTEST_GUILESS_MAIN(RequestCacheTest)
#include "tst_request_cache.moc"
