/*
 * Checks how the image widget loads, retries and gives up, and how the avatar builds on it.
 * Requests go to a local HTTPS service whose paths decide success or failure, so each test can
 * compare the exact list of paths asked for. Network replies arrive in real time and are waited
 * for with QTRY macros, while the pauses between tries run on a fake scheduler that moves only
 * when a test advances it. Each widget gets its own cache and scheduler from the ImageService
 * fixture, so nothing is shared between tests.
 */
#include "foundation/components/media/retrying_network_image.h"
#include "foundation/components/media/user_avatar.h"
#include "foundation/network/image_cache.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/test_images.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

using Status = RetryingNetworkImage::Status;

// An HTTPS service where "/ok*" paths answer a picture and "/bad*" paths fail.
struct ImageService
{
    ImageService()
        : service(FakeService::Transport::Https)
    {
        service.on("GET", "/ok*", FakeReply::raw(200, pngBytes(16, 16, Qt::blue), "image/png"));
        service.on("GET", "/bad*", FakeReply::raw(500, "broken"));
        ImageCacheOptions options;
        // Hands the service's own certificate to the downloader; it has to be set in the options
        // before the cache is built from them.
        options.download.trustedCertificates = {service.certificatePem()};
        cache = std::make_unique<ImageCache>(options);
    }

    // An empty path stays an empty address. Without this, the "empty fallback" row would pass the
    // bare base address, which is a real address and would be requested.
    QString url(const QString &path) const { return path.isEmpty() ? QString() : service.baseUrl() + path; }
    QStringList paths() const
    {
        QStringList list;
        for (const RecordedRequest &request : service.requests())
            list.append(request.path);
        return list;
    }

    // Members are destroyed in reverse order, so the cache goes before the service it downloads
    // from. Tests declare their widgets after the fixture, so these go before the cache and
    // scheduler they point to.
    FakeService service;
    std::unique_ptr<ImageCache> cache;
    FakeScheduler scheduler;
};

} // namespace

class NetworkImageTest : public QObject
{
    Q_OBJECT

private slots:
    void retries_data();
    void retries();
    void newAddressesCancelThePendingRetry();
    void unsafeAddressShowsTheErrorWithoutRequest_data();
    void unsafeAddressShowsTheErrorWithoutRequest();
    void shownImageIsKeptAlive();
    void avatarWithoutUrlShowsTheBuiltInPicture();
    void avatarPrefersTheThumbnail();
    void avatarOutline_data();
    void avatarOutline();
};

void NetworkImageTest::retries_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QStringList>("requested"); // in order, over the whole run
    QTest::addColumn<int>("finalStatus");
    // The first try uses the main address and both later ones the fallback. Only when the fallback
    // is empty does the main address get all three tries.
    QTest::newRow("both fail: three tries, then the error")
        << "/bad-a" << "/bad-b" << QStringList{"/bad-a", "/bad-b", "/bad-b"} << int(Status::Failed);
    QTest::newRow("working fallback shows after the first pause")
        << "/bad-a" << "/ok-b" << QStringList{"/bad-a", "/ok-b"} << int(Status::Loaded);
    QTest::newRow("empty fallback counts as none")
        << "/bad-a" << "" << QStringList{"/bad-a", "/bad-a", "/bad-a"} << int(Status::Failed);
    QTest::newRow("working address: one request") << "/ok-a" << "/bad-b" << QStringList{"/ok-a"} << int(Status::Loaded);
}

void NetworkImageTest::retries()
{
    QFETCH(QString, url);
    QFETCH(QString, fallback);
    QFETCH(QStringList, requested);
    QFETCH(int, finalStatus);
    ImageService images;
    RetryingNetworkImage image(nullptr, images.cache.get(), &images.scheduler);
    image.resize(16, 16);
    auto *error = new QLabel(QStringLiteral("加载失败"));
    error->setObjectName(QStringLiteral("image-error"));
    image.setErrorWidget(error);
    auto *placeholder = new QLabel(QStringLiteral("加载中"));
    image.setPlaceholder(placeholder);
    // isVisible is true only if the parents are shown too, so the checks on the placeholder and
    // error labels need the image itself on screen.
    image.show();
    image.setUrls(images.url(url), images.url(fallback));

    // Each try ends before the next pause is waited out: first after 500 ms, then after 1,000 ms.
    const std::chrono::milliseconds pauses[] = {500ms, 1000ms};
    // The tries are numbered from 0, and two pauses separate three tries. A try that ends in
    // Loaded or Failed leaves the loop early; with a working fallback that happens at attempt 1.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QTRY_VERIFY_WITH_TIMEOUT(image.status() != Status::Loading, 10000);
        QCOMPARE(image.attempt(), attempt);
        if (image.status() != Status::Waiting)
            break;
        QVERIFY(placeholder->isVisible());
        QVERIFY(!error->isVisible());
        QCOMPARE(images.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{pauses[attempt]});
        // Stops one millisecond short, at 499 ms in the first round and 999 ms in the second, and
        // then adds the last one. The next try must start inside that second advance, or the loop
        // would meet the old attempt number again.
        images.scheduler.advance(pauses[attempt] - 1ms);
        QCOMPARE(image.attempt(), attempt); // not a moment early
        images.scheduler.advance(1ms);
    }
    QCOMPARE(int(image.status()), finalStatus);
    QCOMPARE(error->isVisible(), finalStatus == int(Status::Failed));
    QCOMPARE(image.image().isNull(), finalStatus != int(Status::Loaded));
    // Nothing more is fetched until the addresses change.
    QCOMPARE(images.scheduler.pendingCount(), 0);
    // Far longer than either pause, so a retry left behind by mistake would fire now and its path
    // would show up in the comparison.
    images.scheduler.advance(10s);
    QCoreApplication::processEvents();
    QCOMPARE(images.paths(), requested);
}

void NetworkImageTest::newAddressesCancelThePendingRetry()
{
    ImageService images;
    RetryingNetworkImage image(nullptr, images.cache.get(), &images.scheduler);
    image.resize(16, 16);
    image.setUrls(images.url("/bad-a"), images.url("/bad-b"));
    // The first address has failed and its retry is pending. Only in this state does a change of
    // address have something to cancel.
    QTRY_COMPARE_WITH_TIMEOUT(image.status(), Status::Waiting, 10000);
    QCOMPARE(images.scheduler.pendingCount(), 1);
    image.setUrls(images.url("/ok-c"));
    // Checked without letting events run: setUrls itself has to drop the old retry and start
    // counting at 0 again.
    QCOMPARE(images.scheduler.pendingCount(), 0);
    QCOMPARE(image.attempt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(image.status(), Status::Loaded, 10000);
    // Goes well past the 500 ms at which the cancelled retry was due. /bad-b must not appear among
    // the requests.
    images.scheduler.advance(5s);
    QCoreApplication::processEvents();
    QCOMPARE(images.paths(), (QStringList{"/bad-a", "/ok-c"}));
}

void NetworkImageTest::unsafeAddressShowsTheErrorWithoutRequest_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("http") << "http://127.0.0.1:1/a.png";
    QTest::newRow("relative") << "/ok-a";
    QTest::newRow("credentials") << "https://u:p@127.0.0.1/a.png";
    QTest::newRow("empty") << "";
}

void NetworkImageTest::unsafeAddressShowsTheErrorWithoutRequest()
{
    QFETCH(QString, address);
    ImageService images;
    RetryingNetworkImage image(nullptr, images.cache.get(), &images.scheduler);
    auto *error = new QLabel(QStringLiteral("加载失败"));
    image.setErrorWidget(error);
    image.show();
    // The fallback is valid and would load. It must not be used, because a refused main address
    // ends in the error at once.
    image.setUrls(address, images.url("/ok-b"));
    // Compared directly instead of with QTRY: the address is judged inside setUrls, before any
    // event is processed.
    QCOMPARE(image.status(), Status::Failed);
    QVERIFY(error->isVisible());
    QCOMPARE(images.scheduler.pendingCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(images.service.requests().size(), 0);
}

void NetworkImageTest::shownImageIsKeptAlive()
{
    ImageService images;
    const QString url = images.url("/ok-a");
    {
        RetryingNetworkImage image(nullptr, images.cache.get(), &images.scheduler);
        image.resize(16, 16);
        image.setUrls(url);
        QTRY_COMPARE_WITH_TIMEOUT(image.status(), Status::Loaded, 10000);
        QVERIFY(images.cache->isKeptAlive(url));
        // evict returns false and keeps the picture while a widget shows it. After the block has
        // destroyed the widget, the same call succeeds.
        QVERIFY(!images.cache->evict(url));
    }
    QVERIFY(!images.cache->isKeptAlive(url));
    QVERIFY(images.cache->evict(url));
}

void NetworkImageTest::avatarWithoutUrlShowsTheBuiltInPicture()
{
    ImageService images;
    UserAvatar avatar(nullptr, images.cache.get(), &images.scheduler);
    avatar.setAvatarSize(40);
    avatar.setRadius(4);
    avatar.setFallbackAsset(QStringLiteral("assets/images/kit/avatar-placeholder.svg"));
    // Without a main address the avatar ignores even a working thumbnail, so no request goes out
    // and the built-in picture shows at once.
    avatar.setUrls(QString(), images.url("/ok-thumb"));
    QVERIFY(avatar.showsFallback());
    QImage shot(40, 40, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    avatar.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    // The picture's own background colour, not the grey of a missing one.
    QCOMPARE(shot.pixelColor(20, 2).rgb(), QColor(0xDC, 0xE3, 0xEA).rgb());
    QCoreApplication::processEvents();
    QCOMPARE(images.service.requests().size(), 0);
}

void NetworkImageTest::avatarPrefersTheThumbnail()
{
    ImageService images;
    UserAvatar avatar(nullptr, images.cache.get(), &images.scheduler);
    avatar.setKey(QStringLiteral("me-avatar"));
    avatar.setAvatarSize(40);
    // The avatar asks for the thumbnail first and uses the full picture as the fallback, the
    // reverse of the argument order. A failing thumbnail makes that order visible in the paths.
    avatar.setUrls(images.url("/ok-full"), images.url("/bad-thumb"));
    QTRY_COMPARE_WITH_TIMEOUT(avatar.image()->status(), Status::Waiting, 10000);
    QVERIFY(!avatar.showsFallback()); // nothing between tries
    images.scheduler.advance(500ms);
    QTRY_COMPARE_WITH_TIMEOUT(avatar.image()->status(), Status::Loaded, 10000);
    QCOMPARE(images.paths(), (QStringList{"/bad-thumb", "/ok-full"}));
    QCOMPARE(avatar.objectName(), QStringLiteral("me-avatar"));

    // Both failing: after the third try the built-in picture is shown.
    avatar.setUrls(images.url("/bad-full"));
    QTRY_COMPARE_WITH_TIMEOUT(avatar.image()->status(), Status::Waiting, 10000);
    images.scheduler.advance(500ms);
    // The attempt is awaited before the status. Waiting was already true ahead of the advance, so
    // on its own it could not prove that the second try had taken place.
    QTRY_COMPARE_WITH_TIMEOUT(avatar.image()->attempt(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(avatar.image()->status(), Status::Waiting, 10000);
    images.scheduler.advance(1000ms);
    QTRY_COMPARE_WITH_TIMEOUT(avatar.image()->status(), Status::Failed, 10000);
    QVERIFY(avatar.showsFallback());
}

void NetworkImageTest::avatarOutline_data()
{
    // No radius means a circle, which is different from a radius of 0; hence the optional.
    QTest::addColumn<std::optional<qreal>>("radius");
    QTest::addColumn<bool>("cornerFilled");
    QTest::newRow("round") << std::optional<qreal>() << false;
    QTest::newRow("rounded square") << std::optional<qreal>(2.5) << true;
}

void NetworkImageTest::avatarOutline()
{
    QFETCH(std::optional<qreal>, radius);
    QFETCH(bool, cornerFilled);
    ImageService images;
    UserAvatar avatar(nullptr, images.cache.get(), &images.scheduler);
    avatar.setAvatarSize(40);
    avatar.setRadius(radius);
    QImage shot(40, 40, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    avatar.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor centre = shot.pixelColor(20, 20);
    QCOMPARE(centre.alpha(), 255);
    // Pixel (4, 4) tells the outlines apart. Its centre lies 15.5 from the middle on both axes,
    // about 21.9 in all and so outside a circle of radius 20, while a corner radius of 2.5 leaves
    // it fully inside the square.
    QCOMPARE(shot.pixelColor(4, 4).alpha() == 255, cornerFilled);
    QCOMPARE(shot.pixelColor(0, 20).alpha() > 0, true); // the circle's side is drawn
    if (!radius) {
        // The edge is smooth: partly covered pixels where the circle cuts them.
        int partial = 0;
        // Scans the left half of row 6. The circle's edge crosses the middle of that row at about
        // x = 5.2, so pixels there are covered in part; a hard mask would give only 0 and 255.
        for (int x = 0; x < 20; ++x) {
            const int alpha = shot.pixelColor(x, 6).alpha();
            partial += alpha > 0 && alpha < 255 ? 1 : 0;
        }
        QVERIFY(partial > 0);
    }
}

QTEST_MAIN(NetworkImageTest)
#include "tst_network_image.moc"
