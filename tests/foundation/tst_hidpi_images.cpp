/*
 * Checks that network images are decoded for device pixels, not logical ones, on a screen scaled
 * by two. An ImageService serves striped pictures from a local HTTPS service through an
 * ImageCache, and the widgets under test load from it. One test compares neighbouring pixels of a
 * drawn avatar, the other resizes an image and watches the decoded size. The scale has to be set
 * before the application object exists, which is why there is a main() of its own.
 */
#include "foundation/components/media/retrying_network_image.h"
#include "foundation/components/media/user_avatar.h"
#include "foundation/network/image_cache.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"

#include <QApplication>
#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

using Status = RetryingNetworkImage::Status;

// Columns one pixel wide, alternately black and white: any scaling through a
// coarser picture turns them grey.
QByteArray stripes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct ImageService
{
    ImageService()
        : service(FakeService::Transport::Https)
    {
        service.on("GET", "/stripes", FakeReply::raw(200, stripes(80, 80), "image/png"));
        service.on("GET", "/large", FakeReply::raw(200, stripes(1200, 1200), "image/png"));
        ImageCacheOptions options;
        // The cache has to be given the service's own certificate, or the HTTPS downloads would be
        // refused.
        options.download.trustedCertificates = {service.certificatePem()};
        cache = std::make_unique<ImageCache>(options);
    }

    QString url(const QString &path) const { return service.baseUrl() + path; }

    FakeService service;
    std::unique_ptr<ImageCache> cache;
    FakeScheduler scheduler;
};

} // namespace

// Runs with the screen scaled by two, as on a HiDPI display.
class HiDpiImagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the tests, and a failure here skips them: their sizes hold only at a ratio of 2.
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void avatarDrawsAtDevicePixels()
    {
        ImageService images;
        UserAvatar avatar(nullptr, images.cache.get(), &images.scheduler);
        avatar.setRadius(0.0);
        avatar.setUrls(images.url(QStringLiteral("/stripes")));
        avatar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&avatar));
        auto *image = avatar.findChild<RetryingNetworkImage *>();
        QTRY_COMPARE(image->status(), Status::Loaded);
        QCOMPARE(image->image().size(), QSize(80, 80));
        const QImage shown = avatar.grab().toImage();
        // Eighty device pixels are 40 logical ones, so each picture column falls on one device
        // pixel.
        QCOMPARE(shown.size(), QSize(80, 80));
        // Neighbouring device pixels keep the picture's own columns.
        for (int x = 30; x < 34; ++x) {
            const int left = qGray(shown.pixel(x, 40));
            const int right = qGray(shown.pixel(x + 1, 40));
            QVERIFY2(std::abs(left - right) > 150, qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));
        }
    }

    void imageReloadsWhenItGrowsPastTheDecodedSize()
    {
        ImageService images;
        QWidget window;
        window.resize(400, 400);
        auto *image = new RetryingNetworkImage(&window, images.cache.get(), &images.scheduler);
        image->setGeometry(0, 0, 100, 30); // not laid out yet
        image->setUrls(images.url(QStringLiteral("/large")));
        window.show();
        QTRY_COMPARE(image->status(), Status::Loaded);
        QCOMPARE(image->image().size(), QSize(200, 200)); // covers 200 x 60 device pixels
        QSignalSpy statuses(image, &RetryingNetworkImage::statusChanged);

        // Smaller or equal: the decoded picture still covers it.
        image->setGeometry(0, 0, 80, 80);
        // The widget now needs 160 x 160 device pixels, which 200 x 200 still covers.
        QCOMPARE(image->image().size(), QSize(200, 200));

        image->setGeometry(0, 0, 300, 300);
        QTRY_COMPARE(image->image().size(), QSize(600, 600));
        // The smaller picture stayed up meanwhile: no loading state between.
        QCOMPARE(image->status(), Status::Loaded);
        // The spy was attached after the first load, so a count of zero speaks for the reload
        // alone.
        QCOMPARE(statuses.count(), 0);
    }
};

int main(int argc, char **argv)
{
    // Qt reads this variable while the application object is being constructed; setting it later
    // would leave the ratio unchanged.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HiDpiImagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi_images.moc"
