#include "foundation/ui/png_image.h"
#include "foundation/ui/startup_preload.h"

#include "support/mapped_libraries.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTest>

using namespace quorvine::foundation;

namespace {

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Seven by five, so that no row is a power of two long, in every colour
// channel and in alpha.
QImage sample(QImage::Format format)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 36, y * 60, 255 - x * 30, 40 + x * 20 + y * 10));
    return image.convertToFormat(format);
}

QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class PngImageTest : public QObject
{
    Q_OBJECT

private slots:
    // The reason to read PNG files here: no image format plugin comes with
    // them. Runs first, while the process has read and written no picture
    // through Qt.
    void loadsNoImageFormatPlugin()
    {
        if (!quorvine::testing::mappingsReadable())
            QSKIP("needs /proc/self/maps");
        QVERIFY(!quorvine::testing::mapped("imageformats/"));
        QVERIFY(!readPng(QStringLiteral(":/assets/images/ZI_Zed.png")).isNull());
        QVERIFY(!quorvine::testing::mapped("imageformats/"));
    }

    // Pixel for pixel what Qt's own reader makes of the same file.
    void decodesAsQtsReaderDoes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("rgba") << pngOf(sample(QImage::Format_ARGB32));
        QTest::newRow("rgb") << pngOf(sample(QImage::Format_RGB32));
        QTest::newRow("grey") << pngOf(sample(QImage::Format_Grayscale8));
        QTest::newRow("palette") << pngOf(sample(QImage::Format_Indexed8));
        QFile logo(QStringLiteral(":/assets/images/ZI_Zed.png"));
        QVERIFY(logo.open(QIODevice::ReadOnly));
        QTest::newRow("login logo") << logo.readAll();
    }

    void decodesAsQtsReaderDoes()
    {
        QFETCH(QByteArray, bytes);
        const QImage expected = QImage::fromData(bytes, "PNG");
        QVERIFY(!expected.isNull());
        const QImage decoded = decodePng(bytes);
        QCOMPARE(decoded.size(), expected.size());
        QCOMPARE(argb(decoded), argb(expected));
    }

    void damagedDataGivesANullImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = pngOf(sample(QImage::Format_ARGB32));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("just some text, long enough to look at");
        QTest::newRow("truncated") << whole.left(whole.size() - 20);
        QByteArray garbled = whole;
        // Inside the compressed pixels: the checksum no longer matches.
        garbled[garbled.size() - 30] = char(garbled[garbled.size() - 30] ^ 0x5A);
        QTest::newRow("garbled") << garbled;
    }

    void damagedDataGivesANullImage()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(decodePng(bytes).isNull());
    }

    void readsResourcesAndFilesAndMissesMissingOnes()
    {
        QVERIFY(!readPng(QStringLiteral(":/assets/images/ZI_Zed.png")).isNull());
        QVERIFY(readPng(QStringLiteral(":/assets/images/none.png")).isNull());
    }

    // A picture decoded at start is the one readPng hands out, once: the
    // next read decodes the file again, and so does a read after the
    // preload has ended.
    void readTakesThePreloadedPictureOnce()
    {
        const QString logo = QStringLiteral(":/assets/images/ZI_Zed.png");
        const QString missing = QStringLiteral(":/assets/images/none.png");
        QFile file(logo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage expected = decodePng(file.readAll());
        {
            StartupPreload preload({logo, missing});
            preload.waitForFonts();
            const std::optional<QImage> taken = StartupPreload::takePng(logo);
            QVERIFY(taken.has_value());
            // Premultiplied, as it is drawn.
            QCOMPARE(*taken, expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            QVERIFY(!StartupPreload::takePng(logo).has_value());
            QCOMPARE(readPng(logo), expected);
            // A file that cannot be read is preloaded as a null picture.
            QVERIFY(readPng(missing).isNull());
            QVERIFY(!StartupPreload::takePng(QStringLiteral(":/assets/images/avatar-male.png")).has_value());
        }
        {
            StartupPreload preload({logo});
        }
        // Never taken: forgotten with the preload.
        QVERIFY(!StartupPreload::takePng(logo).has_value());
        QCOMPARE(readPng(logo), expected);
    }
};

QTEST_GUILESS_MAIN(PngImageTest)
#include "tst_png_image.moc"
