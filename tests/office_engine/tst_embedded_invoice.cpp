/*
 * Checks how a picture or PDF is taken out of what a workbook embeds, either a plain media file or
 * an OLE compound file that wraps it. Small builders produce byte sequences with just the start
 * and end markers that matter, pack them into compound files and patch single fields to damage
 * them. embeddedInvoice runs through outcome, which turns a file or a failure of four kinds into
 * one string. The content check is also tested directly through _extension.
 */
#include "foundation/failure.h"
#include "office_engine/opc/ole/cfbf_exception.h"
#include "office_engine/opc/ole/embedded_invoice.h"
#include "support/cfbf_builder.h"

#include <QTest>
#include <QtEndian>

using namespace quorvine::foundation;
using namespace quorvine::office_engine;
using quorvine::testing::CfbfBuilder;
using quorvine::testing::nativeStream;

namespace {

// Signature, filler and the closing IEND chunk: 60 bytes by default. Nothing between the markers
// is valid PNG, so these cases hold only while the check looks at both ends. The explicit lengths
// are needed because the trailer begins with zero bytes, which would end a plain string.
QByteArray png(int bodySize = 40)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(bodySize, 'p')
           + QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}

QByteArray jpeg()
{
    return QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(40, 'j') + QByteArray("\xff\xd9", 2);
}

// A PDF whose end marker lies `tail` bytes before the end.
QByteArray pdf(int tail = 1, int size = 3000)
{
    QByteArray bytes = QByteArray("%PDF-1.7\n") + QByteArray(size, 'x');
    bytes.append("%%EOF");
    bytes.append(QByteArray(tail, '\n'));
    return bytes;
}

// Streams are added in the order given, which lets a case list the preferred stream last and show
// that the order in the container does not decide.
QByteArray container(const QList<QPair<QString, QByteArray>> &streams)
{
    CfbfBuilder builder;
    for (const auto &[name, data] : streams)
        builder.addStream(name, data);
    return builder.build();
}

const QString native = QStringLiteral("\u0001Ole10Native");

// Overwrites four bytes in little-endian order. The array is taken by value and detaches on
// data(), so the caller's copy stays intact and one valid stream can serve several cases. The
// offset plus four must lie within the array.
QByteArray withU32(QByteArray bytes, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

QString outcome(const QString &path, const QByteArray &bytes)
{
    // The prefix records which type of failure was thrown, so a case fails if the right message
    // comes from the wrong layer.
    try {
        const PickedFile file = embeddedInvoice(path, bytes);
        return file.name + QStringLiteral(" (%1 bytes)").arg(file.bytes.size());
    } catch (const FormatFailure &failure) {
        return QStringLiteral("format: ") + failure.message();
    } catch (const RangeFailure &failure) {
        return QStringLiteral("range: ") + failure.message();
    } catch (const CfbfException &failure) {
        return QStringLiteral("cfbf: ") + failure.message();
    } catch (const StateFailure &failure) {
        return QStringLiteral("state: ") + failure.message();
    }
}

QString sized(const char *name, const QByteArray &bytes)
{
    return QStringLiteral("%1 (%2 bytes)").arg(QString::fromUtf8(name)).arg(bytes.size());
}

} // namespace

class EmbeddedInvoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void plainFileIsSharedNotCopied()
    {
        const QByteArray bytes = png();
        const PickedFile file = embeddedInvoice(QStringLiteral("xl/media/image3.png"), bytes);
        QCOMPARE(file.name, QStringLiteral("image3.png"));
        QCOMPARE(file.bytes, bytes);
        // Equal content is not enough here: both arrays must point to the same buffer, so a large
        // plain picture is not held twice.
        QVERIFY(file.bytes.isSharedWith(bytes));
    }

    void extractions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        const QString object = QStringLiteral("xl/embeddings/oleObject1.bin");
        // The extension follows the content and not the path: .jpeg becomes .jpg, and a PDF stored
        // as .png is named .pdf.
        QTest::newRow("plain jpeg") << QStringLiteral("xl/media/photo.jpeg") << jpeg() << sized("photo.jpg", jpeg());
        QTest::newRow("plain pdf named png") << QStringLiteral("xl/media/image1.png") << pdf() << sized("image1.pdf", pdf());
        QTest::newRow("jpeg without FF D9") << QStringLiteral("a.jpg") << jpeg().chopped(2)
                                            << "format: 请嵌入完整的 PNG、JPG 或 PDF 文件";
        QTest::newRow("png without IEND") << QStringLiteral("a.png") << png().chopped(1)
                                          << "format: 请嵌入完整的 PNG、JPG 或 PDF 文件";
        // The marker is five bytes long, so a tail of 1495 starts it 1500 bytes before the end,
        // too early. A tail of 1019 starts it at exactly 1024, the farthest place accepted.
        QTest::newRow("pdf marker 1500 bytes before the end") << QStringLiteral("a.pdf") << pdf(1495)
                                                              << "format: 请嵌入完整的 PNG、JPG 或 PDF 文件";
        QTest::newRow("pdf marker inside the last 1024 bytes") << QStringLiteral("a.pdf") << pdf(1019)
                                                               << sized("a.pdf", pdf(1019));
        QTest::newRow("short pdf") << QStringLiteral("a.pdf") << QByteArray("%PDF-%%EOF") << "a.pdf (10 bytes)";
        QTest::newRow("text") << QStringLiteral("a.txt") << QByteArray("hello") << "format: 请嵌入完整的 PNG、JPG 或 PDF 文件";

        QTest::newRow("CONTENTS before Package")
            << object << container({{QStringLiteral("Package"), jpeg()}, {QStringLiteral("CONTENTS"), pdf()}})
            << sized("oleObject1.pdf", pdf());
        // The native stream comes first in the container and Package still wins. The lower-case
        // name shows that stream names are matched without regard to case.
        QTest::newRow("Package before native data")
            << object << container({{native, nativeStream("a.png", "C:\\a.png", "C:\\t\\a.png", png())}, {QStringLiteral("package"), jpeg()}})
            << sized("oleObject1.jpg", jpeg());
        // Directories are cut from the label and only the last extension is replaced, so .final
        // survives and .jpeg becomes .pdf. The four high bytes are expected back as one character
        // each.
        QTest::newRow("native data names the file")
            << object
            << container({{native, nativeStream("C:\\scans\\\xca\xd5\xbe\xdd.final.jpeg", "C:\\scans\\x.jpeg", "C:\\tmp\\x", pdf())}})
            << QString::fromLatin1("\xca\xd5\xbe\xdd.final.pdf (%1 bytes)").arg(pdf().size());
        // Nothing is left of this label once its extension is removed, so a default name takes its
        // place.
        QTest::newRow("label only an extension")
            << object << container({{native, nativeStream(".pdf", "", "", pdf())}}) << sized("票据.pdf", pdf());
        QTest::newRow("label with forward slashes")
            << object << container({{native, nativeStream("a/b/scan", "", "", png())}}) << sized("scan.png", png());
        QTest::newRow("bare pdf after the size")
            << object << container({{native, withU32(QByteArray(4, '\0') + pdf(), 0, quint32(pdf().size()))}})
            << sized("oleObject1.pdf", pdf());
        // The leading size counts what follows it, here the two type bytes and the picture, hence
        // the added 2.
        QTest::newRow("bare png after the type")
            << object << container({{native, withU32(QByteArray(4, '\0') + QByteArray("\x02\x00", 2) + png(), 0, quint32(png().size() + 2))}})
            << sized("oleObject1.png", png());

        // Layout of this stream: size at 0, type at 4, label at 6, path at 12, reserved at 14,
        // temporary path length at 18, that path at 22, data size at 24, data at 28. The offsets
        // patched below depend on these short strings.
        const QByteArray valid = nativeStream("a.pdf", "p", "t", pdf());
        QTest::newRow("native size 1") << object << container({{native, withU32(valid, 0, 1)}})
                                       << "format: 嵌入文件长度无效";
        // Only size() - 4 bytes follow the size field, so this claims exactly one too many.
        QTest::newRow("native size past the stream")
            << object << container({{native, withU32(valid, 0, quint32(valid.size() - 3))}}) << "format: 嵌入文件长度无效";
        QTest::newRow("native stream of 3 bytes")
            << object << container({{native, QByteArray("\x01\x02\x03")}})
            << "range: Index out of range: index 3, length 3";
        QTest::newRow("type 3") << object << container({{native, QByteArray(valid).replace(4, 1, "\x03")}})
                                << "format: 嵌入文件格式无效";
        {
            // Native data ending inside the label: its zero byte lies beyond.
            QByteArray cut = nativeStream("long-label.pdf", "p", "t", pdf());
            // The size admits the type and the four letters "long". The bytes after them still
            // exist in the stream, so the case shows that the search for the zero byte stops at
            // the native size and not at the end of the stream.
            cut = withU32(cut, 0, 2 + 4);
            QTest::newRow("label without its zero byte") << object << container({{native, cut}}) << "format: 嵌入文件名无效";
        }
        {
            QByteArray cut = nativeStream("a.pdf", "source-path", "t", pdf());
            // Type, the six bytes of "a.pdf" with its zero, and three letters of the path: the
            // label ends properly and the path does not.
            cut = withU32(cut, 0, 2 + 6 + 3);
            QTest::newRow("path without its zero byte") << object << container({{native, cut}}) << "format: 嵌入文件名无效";
        }
        {
            // The temporary path length sits after size, type, labels and reserved.
            const qsizetype at = 4 + 2 + 6 + 2 + 4;
            // The skip would land at 18 + 4 + 4294967295 = 4294967317. The expected value is
            // computed in 64 bits, and the reader must do likewise, since a 32-bit sum would wrap
            // round to 21.
            QTest::newRow("temporary path length FFFFFFFF")
                << object << container({{native, withU32(valid, at, 0xFFFFFFFF)}})
                << QStringLiteral("range: seek out of range: %1").arg(quint64(at) + 4 + 0xFFFFFFFFull);
            // The data size follows the four-byte length and the two bytes of "t" with its zero.
            // One byte more than the PDF has must be refused, not cut short.
            QTest::newRow("data past the native size")
                << object << container({{native, withU32(valid, at + 4 + 2, quint32(pdf().size() + 1))}})
                << "format: 嵌入文件内容不完整";
            QTest::newRow("data size FFFFFFFF")
                << object << container({{native, withU32(valid, at + 4 + 2, 0xFFFFFFFF)}}) << "format: 嵌入文件内容不完整";
        }

        QTest::newRow("no known stream") << object << container({{QStringLiteral("Other"), pdf()}})
                                         << "format: 对象中没有可读取的票据文件";
        {
            CfbfBuilder builder;
            const int id = builder.addStream(QStringLiteral("CONTENTS"), pdf());
            // As a signed 64-bit number this size would be negative. On a single stream it only
            // makes that stream unusable, while on the root entry, in the next case, it condemns
            // the whole container.
            builder.entry(id).streamSize = quint64(1) << 63;
            QTest::newRow("stream size with the top bit") << object << builder.build() << "format: 对象中没有可读取的票据文件";
        }
        {
            CfbfBuilder builder;
            builder.addStream(QStringLiteral("CONTENTS"), pdf());
            builder.root().streamSize = quint64(1) << 63;
            QTest::newRow("root size with the top bit") << object << builder.build() << "format: 票据对象已损坏";
        }
        {
            CfbfBuilder builder;
            // A storage that bears the wanted name is not taken for a stream, and the Package
            // stream inside it is not found, because only streams directly under the root count.
            const int id = builder.addStorage(QStringLiteral("CONTENTS"));
            builder.addStream(QStringLiteral("Package"), pdf(), id);
            QTest::newRow("storages and grandchildren are no streams")
                << object << builder.build() << "format: 对象中没有可读取的票据文件";
        }
        {
            CfbfBuilder builder;
            const int id = builder.addStream(QStringLiteral("CONTENTS"), pdf(1, 5000));
            // The content is 5015 bytes, above the 4096-byte limit under which compound files use
            // the mini stream, so it lies in a FAT chain. The extra 512 bytes make the reader ask
            // for more than the chain holds and so run into the loop.
            builder.entry(id).chainLoops = true;
            builder.entry(id).streamSize = pdf(1, 5000).size() + 512;
            QTest::newRow("damaged container") << object << builder.build() << "cfbf: FAT cycle detected";
        }
    }

    void extractions()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(outcome(path, bytes), expected);
    }

    void extractedBytesAreTheEmbeddedFile()
    {
        const QByteArray stream = nativeStream("scan.pdf", "C:\\scan.pdf", "C:\\Temp\\scan.pdf", pdf(10, 5000));
        const PickedFile file = embeddedInvoice(QStringLiteral("xl/embeddings/oleObject2.bin"), container({{native, stream}}));
        // Name and bytes are compared together. The ten line ends after the PDF marker belong to
        // the file and must survive.
        QCOMPARE(file, (PickedFile{QStringLiteral("scan.pdf"), pdf(10, 5000)}));
    }

    void extensions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << png() << "png";
        QTest::newRow("jpeg") << jpeg() << "jpg";
        QTest::newRow("jpeg of its start alone") << QByteArray("\xff\xd8\xff") << "";
        QTest::newRow("pdf") << pdf() << "pdf";
        QTest::newRow("pdf marker at the edge of the tail") << pdf(1019) << "pdf";
        // One byte beyond the edge: the marker starts 1025 bytes before the end and no longer
        // counts.
        QTest::newRow("pdf marker just outside the tail") << pdf(1020) << "";
        QTest::newRow("empty") << QByteArray() << "";
    }

    void extensions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        // An empty string in the table stands for no recognised type, which _extension reports as
        // an empty optional.
        QCOMPARE(_extension(bytes).value_or(QString()), extension);
    }
};

QTEST_GUILESS_MAIN(EmbeddedInvoiceTest)
#include "tst_embedded_invoice.moc"
