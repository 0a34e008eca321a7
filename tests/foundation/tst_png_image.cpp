#include "foundation/ui/png_image.h"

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
};

QTEST_GUILESS_MAIN(PngImageTest)
#include "tst_png_image.moc"
