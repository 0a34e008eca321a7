#include "foundation/network/download_failure.h"
#include "foundation/network/file_downloader.h"
#include "foundation/network/image_cache.h"
#include "foundation/network/image_decoding.h"
#include "foundation/network/safe_download_url.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/task_runner.h"
#include "support/test_images.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

FileDownloaderOptions trusting(const FakeService &service)
{
    FileDownloaderOptions options;
    options.trustedCertificates = {service.certificatePem()};
    return options;
}

ImageCacheOptions cacheOptions(const FakeService &service)
{
    ImageCacheOptions options;
    options.download = trusting(service);
    return options;
}

DownloadFailure::Reason failureOf(FileDownloader &downloader, const QString &url)
{
    return runTaskExpectingFailure<DownloadFailure>(downloader.download(url)).reason();
}

} // namespace

class ImageCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void safeAddresses_data();
    void safeAddresses();
    void downloadSendsNoTokenNorCookies();
    void redirects_data();
    void redirects();
    void byteCap_data();
    void byteCap();
    void stalledServerFailsTheTry_data();
    void stalledServerFailsTheTry();
    void errorStatusFails();
    void decoding_data();
    void decoding();
    void oversizedBodyShowsNothing();
    void oneLoadIsShared();
    void failureIsNotKept();
    void unsafeAddressIsNeverRequested();
    void keptAliveSurvivesEvict();
    void leastRecentlyUsedGoesFirst();
    void atMostSixDownloadsAtOnce();
    void bytesAreDecodedWithoutCaching();
};

void ImageCacheTest::safeAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("safe");
    QTest::newRow("https") << "https://cdn.example.com/a.png" << true;
    QTest::newRow("https with port and query") << "https://127.0.0.1:8443/a.png?x=1" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://cdn.example.com/a.png" << true;
    QTest::newRow("http") << "http://cdn.example.com/a.png" << false;
    QTest::newRow("relative") << "/images/a.png" << false;
    QTest::newRow("no host") << "https:///a.png" << false;
    QTest::newRow("user information") << "https://user:secret@cdn.example.com/a.png" << false;
    QTest::newRow("user only") << "https://user@cdn.example.com/a.png" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
}

void ImageCacheTest::safeAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, safe);
    QCOMPARE(safeDownloadUrl(address).has_value(), safe);
}

void ImageCacheTest::downloadSendsNoTokenNorCookies()
{
    FakeService service(FakeService::Transport::Https);
    service.on("GET", "/first", FakeReply::raw(302, {}).withHeader("Location", "/second").withHeader("Set-Cookie", "session=s1; Path=/"));
    service.on("GET", "/second", FakeReply::raw(200, "bytes", "application/octet-stream").withHeader("Set-Cookie", "other=o1"));
    FileDownloader downloader(trusting(service));
    QCOMPARE(runTask(downloader.download(service.baseUrl() + "/first")), QByteArray("bytes"));
    QCOMPARE(runTask(downloader.download(service.baseUrl() + "/second")), QByteArray("bytes"));
    const QList<RecordedRequest> sent = service.takeRequests();
    QCOMPARE(sent.size(), 3);
    for (const RecordedRequest &request : sent) {
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("Cookie"));
    }
}

void ImageCacheTest::redirects_data()
{
    QTest::addColumn<int>("hops");          // redirects before the body
    QTest::addColumn<bool>("toHttp");       // the last redirect points to http
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("failure");       // -1: success
    QTest::newRow("five redirects are followed") << 5 << false << 6 << -1;
    QTest::newRow("the sixth is refused") << 6 << false << 6 << int(DownloadFailure::Reason::TooManyRedirects);
    QTest::newRow("a loop stops at five") << 100 << false << 6 << int(DownloadFailure::Reason::TooManyRedirects);
    QTest::newRow("never to http") << 1 << true << 1 << int(DownloadFailure::Reason::UnsafeAddress);
}

void ImageCacheTest::redirects()
{
    QFETCH(int, hops);
    QFETCH(bool, toHttp);
    QFETCH(int, requests);
    QFETCH(int, failure);
    FakeService service(FakeService::Transport::Https);
    FakeService plain;
    plain.on("GET", "/*", FakeReply::raw(200, "plain"));
    const QString httpTarget = plain.baseUrl() + "/body";
    service.on("GET", "/hop/*", [hops, toHttp, httpTarget](const RecordedRequest &request) {
        const int hop = request.path.section('/', 2).toInt();
        if (hop >= hops)
            return FakeReply::raw(200, "body");
        const QByteArray next = toHttp && hop == hops - 1 ? httpTarget.toUtf8()
                                                          : "/hop/" + QByteArray::number(hop + 1);
        return FakeReply::raw(302, {}).withHeader("Location", next);
    });
    FileDownloader downloader(trusting(service));
    const QString url = service.baseUrl() + "/hop/0";
    if (failure < 0)
        QCOMPARE(runTask(downloader.download(url)), QByteArray("body"));
    else
        QCOMPARE(int(failureOf(downloader, url)), failure);
    QCOMPARE(service.requests().size(), requests);
    QCOMPARE(plain.requests().size(), 0);
}

void ImageCacheTest::byteCap_data()
{
    QTest::addColumn<bool>("streamed"); // no Content-Length: caught while reading
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("at the cap") << false << 1000 << true;
    QTest::newRow("over the cap by Content-Length") << false << 1001 << false;
    QTest::newRow("streamed under the cap") << true << 900 << true;
    QTest::newRow("streamed over the cap") << true << 3000 << false;
}

void ImageCacheTest::byteCap()
{
    QFETCH(bool, streamed);
    QFETCH(int, size);
    QFETCH(bool, accepted);
    FakeService service(FakeService::Transport::Https);
    FileDownloaderOptions options = trusting(service);
    options.maxBytes = 1000;
    FileDownloader downloader(options);
    const QByteArray body(size, 'x');
    const QString url = service.baseUrl() + "/file";
    if (!streamed) {
        service.on("GET", "/file", FakeReply::raw(200, body, "application/octet-stream"));
        if (accepted)
            QCOMPARE(runTask(downloader.download(url)), body);
        else
            QCOMPARE(failureOf(downloader, url), DownloadFailure::Reason::TooLarge);
        return;
    }
    service.on("GET", "/file", FakeReply::stream(200, "application/octet-stream"));
    QCoro::Task<QByteArray> task = downloader.download(url);
    FakeStream *stream = service.waitForStream();
    QVERIFY(stream);
    for (int sent = 0; sent < size; sent += 300)
        stream->write(body.mid(sent, 300));
    stream->finish();
    if (accepted) {
        QCOMPARE(runTask(std::move(task)), body);
    } else {
        QCOMPARE(runTaskExpectingFailure<DownloadFailure>(std::move(task)).reason(), DownloadFailure::Reason::TooLarge);
    }
}

void ImageCacheTest::stalledServerFailsTheTry_data()
{
    QTest::addColumn<bool>("headersSent");
    QTest::newRow("no headers") << false;
    QTest::newRow("body stalls") << true;
}

void ImageCacheTest::stalledServerFailsTheTry()
{
    QFETCH(bool, headersSent);
    FakeService service(FakeService::Transport::Https);
    FakeScheduler scheduler;
    FileDownloaderOptions options = trusting(service);
    options.scheduler = &scheduler;
    FileDownloader downloader(options);
    service.on("GET", "/slow", headersSent ? FakeReply::stream(200, "image/png") : FakeReply::never());
    QCoro::Task<QByteArray> task = downloader.download(service.baseUrl() + "/slow");
    if (headersSent) {
        FakeStream *stream = service.waitForStream();
        QVERIFY(stream);
        stream->write("partial");
    } else {
        QVERIFY(service.waitForRequests(1));
    }
    QCOMPARE(downloader.runningCount(), 1);
    scheduler.advance(30s);
    QCOMPARE(runTaskExpectingFailure<DownloadFailure>(std::move(task)).reason(), DownloadFailure::Reason::TimedOut);
    QCOMPARE(downloader.runningCount(), 0);
}

void ImageCacheTest::errorStatusFails()
{
    FakeService service(FakeService::Transport::Https);
    service.on("GET", "/gone", FakeReply::raw(404, "nope"));
    FileDownloader downloader(trusting(service));
    const DownloadFailure failure = runTaskExpectingFailure<DownloadFailure>(downloader.download(service.baseUrl() + "/gone"));
    QCOMPARE(failure.reason(), DownloadFailure::Reason::Status);
    QCOMPARE(failure.status(), 404);
}

void ImageCacheTest::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("request");
    QTest::addColumn<QSize>("decoded"); // empty: a null image
    const QByteArray png = pngBytes(200, 100);
    QTest::newRow("natural size") << png << QSize() << QSize(200, 100);
    QTest::newRow("scaled to cover the box") << png << QSize(20, 20) << QSize(40, 20);
    QTest::newRow("never scaled up") << png << QSize(400, 400) << QSize(200, 100);
    QTest::newRow("not an image") << QByteArray("<html>not found</html>") << QSize() << QSize();
    QTest::newRow("svg from the network")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>")
        << QSize() << QSize();
    QTest::newRow("truncated") << png.left(png.size() / 2) << QSize() << QSize();
    QTest::newRow("declares a huge picture") << pngDeclaring(60000, 60000) << QSize(40, 40) << QSize();
    QTest::newRow("empty") << QByteArray() << QSize() << QSize();
}

void ImageCacheTest::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, request);
    QFETCH(QSize, decoded);
    const QImage image = decodeImage(bytes, request);
    QCOMPARE(image.isNull(), decoded.isEmpty());
    if (!decoded.isEmpty())
        QCOMPARE(image.size(), decoded);
}

void ImageCacheTest::oversizedBodyShowsNothing()
{
    FakeService service(FakeService::Transport::Https);
    QByteArray body = pngBytes(8, 8);
    body.append(QByteArray(31 * 1024 * 1024, '\0'));
    service.on("GET", "/big.png", FakeReply::raw(200, body, "image/png"));
    ImageCache cache(cacheOptions(service));
    QVERIFY(runTask(cache.load(service.baseUrl() + "/big.png", QSize(8, 8)), 60000).isNull());
    QCOMPARE(cache.entryCount(), 0);
}

void ImageCacheTest::oneLoadIsShared()
{
    FakeService service(FakeService::Transport::Https);
    service.on("GET", "/a.png", FakeReply::raw(200, pngBytes(10, 10), "image/png").delayed(50));
    ImageCache cache(cacheOptions(service));
    const QString url = service.baseUrl() + "/a.png";
    QCoro::Task<QImage> first = cache.load(url, QSize(10, 10));
    QCoro::Task<QImage> second = cache.load(url, QSize(10, 10));
    QCOMPARE(runTask(std::move(first)).size(), QSize(10, 10));
    QCOMPARE(runTask(std::move(second)).size(), QSize(10, 10));
    QCOMPARE(service.requests().size(), 1);
    // Cached now; another pixel size is another image.
    QVERIFY(!runTask(cache.load(url, QSize(10, 10))).isNull());
    QCOMPARE(service.requests().size(), 1);
    QVERIFY(!runTask(cache.load(url, QSize(5, 5))).isNull());
    QCOMPARE(service.requests().size(), 2);
}

void ImageCacheTest::failureIsNotKept()
{
    FakeService service(FakeService::Transport::Https);
    service.on("GET", "/a.png", FakeReply::raw(503, "busy"));
    ImageCache cache(cacheOptions(service));
    const QString url = service.baseUrl() + "/a.png";
    QVERIFY(runTask(cache.load(url, QSize())).isNull());
    service.on("GET", "/a.png", FakeReply::raw(200, pngBytes(3, 3), "image/png"));
    QCOMPARE(runTask(cache.load(url, QSize())).size(), QSize(3, 3));
    QCOMPARE(service.requests().size(), 2);
    QCOMPARE(cache.activeDownloads(), 0);
}

void ImageCacheTest::unsafeAddressIsNeverRequested()
{
    FakeService plain;
    plain.on("GET", "/a.png", FakeReply::raw(200, pngBytes(3, 3), "image/png"));
    ImageCache cache;
    QVERIFY(runTask(cache.load(plain.baseUrl() + "/a.png", QSize())).isNull());
    QVERIFY(runTask(cache.load(ImageSource::fromUrl("file:///etc/hosts"), QSize())).isNull());
    QCOMPARE(plain.requests().size(), 0);
}

void ImageCacheTest::keptAliveSurvivesEvict()
{
    FakeService service(FakeService::Transport::Https);
    service.on("GET", "/a.png", FakeReply::raw(200, pngBytes(4, 4), "image/png"));
    ImageCache cache(cacheOptions(service));
    const QString url = service.baseUrl() + "/a.png";
    const ImageCacheKey key{url, QSize(4, 4)};
    QVERIFY(!runTask(cache.load(url, key.pixelSize)).isNull());
    {
        ImageCache::KeepAlive shown = cache.keepAlive(key);
        QVERIFY(cache.isKeptAlive(url));
        QVERIFY(!cache.evict(url));
        QVERIFY(cache.contains(key));
        ImageCache::KeepAlive moved = std::move(shown);
        QVERIFY(!shown.active());
        QVERIFY(cache.isKeptAlive(url));
    }
    QVERIFY(!cache.isKeptAlive(url));
    QVERIFY(cache.evict(url));
    QVERIFY(!cache.contains(key));
    QCOMPARE(cache.currentBytes(), 0);
}

void ImageCacheTest::leastRecentlyUsedGoesFirst()
{
    FakeService service(FakeService::Transport::Https);
    for (const char *name : {"/a.png", "/b.png", "/c.png", "/d.png"})
        service.on("GET", name, FakeReply::raw(200, pngBytes(10, 10), "image/png"));
    ImageCacheOptions options = cacheOptions(service);
    const qint64 one = QImage(10, 10, QImage::Format_ARGB32).sizeInBytes();
    options.maxBytes = 2 * one + one / 2; // room for two
    ImageCache cache(options);
    const auto key = [&](const char *name) { return ImageCacheKey{service.baseUrl() + name, QSize(10, 10)}; };
    const auto load = [&](const char *name) { return runTask(cache.load(key(name).url, QSize(10, 10))); };
    QVERIFY(!load("/a.png").isNull());
    ImageCache::KeepAlive shownA = cache.keepAlive(key("/a.png"));
    QVERIFY(!load("/b.png").isNull());
    QVERIFY(!load("/c.png").isNull()); // b goes: a is shown
    QVERIFY(cache.contains(key("/a.png")));
    QVERIFY(!cache.contains(key("/b.png")));
    QVERIFY(cache.contains(key("/c.png")));
    QVERIFY(cache.currentBytes() <= options.maxBytes);
    shownA.reset();
    QVERIFY(!cache.cached(key("/a.png")).isNull()); // a used after c
    QVERIFY(!load("/d.png").isNull());
    QVERIFY(cache.contains(key("/a.png")));
    QVERIFY(!cache.contains(key("/c.png")));
}

void ImageCacheTest::atMostSixDownloadsAtOnce()
{
    FakeService service(FakeService::Transport::Https);
    service.on("GET", "/img/*", FakeReply::never());
    ImageCache cache(cacheOptions(service));
    for (int i = 0; i < 10; ++i)
        cache.precache(service.baseUrl() + "/img/" + QString::number(i), QSize(4, 4));
    QCOMPARE(cache.activeDownloads(), 6);
    QCOMPARE(cache.queuedDownloads(), 4);
    QVERIFY(service.waitForRequests(6));
    // The six stalled downloads end; the four waiting ones take their places.
    cache.downloader().abortAll();
    QTRY_COMPARE_WITH_TIMEOUT(cache.queuedDownloads(), 0, 10000);
    QCOMPARE(cache.activeDownloads(), 4);
    QVERIFY(service.waitForRequests(10));
    QCOMPARE(cache.peakDownloads(), 6);
    cache.downloader().abortAll();
    QTRY_COMPARE_WITH_TIMEOUT(cache.activeDownloads(), 0, 10000);
    QCOMPARE(cache.entryCount(), 0);
}

void ImageCacheTest::bytesAreDecodedWithoutCaching()
{
    ImageCache cache;
    QCOMPARE(runTask(cache.load(ImageSource::fromBytes(pngBytes(30, 10)), QSize(6, 6))).size(), QSize(18, 6));
    QVERIFY(runTask(cache.load(ImageSource::fromBytes("junk"), QSize())).isNull());
    QCOMPARE(cache.entryCount(), 0);
}

QTEST_MAIN(ImageCacheTest)
#include "tst_image_cache.moc"
