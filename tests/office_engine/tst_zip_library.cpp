/*
 * Checks when the zip module enters the process and whether data and errors survive the way
 * through it. Archives are made in memory with zipEntries and read back with ZipPackage, with no
 * files involved. The first test depends on the state of the whole process, so it has to run
 * before anything else creates an archive.
 */
#include "foundation/failure.h"
#include "office_engine/opc/zip/zip_library.h"
#include "office_engine/opc/zip/zip_package.h"
#include "office_engine/opc/zip/zip_writer.h"
#include "support/mapped_libraries.h"

#include <QTest>

using namespace quorvine::office_engine;
using quorvine::foundation::FormatFailure;

using quorvine::testing::mapped;
using quorvine::testing::mappingsReadable;

//! libzip and the libcrypto it links stay out of the process until the first
//! archive; what crosses into its module comes back as the archive said.
class ZipLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs slots in declaration order within one process, so this one must stay first: an
    // archive made by an earlier slot would already have loaded the libraries.
    void loadedOnTheFirstArchiveOnly()
    {
        if (!mappingsReadable())
            QSKIP("needs /proc/self/maps");
        QVERIFY(!mapped("libzip"));
        QVERIFY(!mapped("libcrypto"));
        QVERIFY(!mapped(ZipLibrary::libraryName));

        const QByteArray archive = zipEntries({{QStringLiteral("a.txt"), QByteArray("first")}});
        QVERIFY(mapped(ZipLibrary::libraryName));
        QVERIFY(mapped("libzip"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("deflate") << int(ZipMethod::deflate) << QByteArray(200'000, 'x');
        QTest::newRow("store") << int(ZipMethod::store) << QByteArray("short text");
        // An empty entry must come back as an empty array, distinct from the nullopt of a missing
        // name.
        QTest::newRow("empty entry") << int(ZipMethod::deflate) << QByteArray();
    }

    void roundTrip()
    {
        QFETCH(int, method);
        QFETCH(QByteArray, payload);
        const QByteArray archive = zipEntries(
            {{QStringLiteral("docs/说明.txt"), payload}, {QStringLiteral("b.bin"), QByteArray("bee")}}, ZipMethod(method));
        ZipPackage package(archive);
        QVERIFY(package.contains(QStringLiteral("docs/说明.txt")));
        // The folder part of an entry's path does not count as an entry itself.
        QVERIFY(!package.contains(QStringLiteral("docs")));
        QCOMPARE(package.bytes(QStringLiteral("docs/说明.txt")), std::optional(payload));
        QCOMPARE(package.bytes(QStringLiteral("b.bin")), std::optional(QByteArray("bee")));
        QCOMPARE(package.bytes(QStringLiteral("missing")), std::nullopt);
        // The total covers both entries read above, the 3 being the length of "bee"; the missing
        // name adds nothing. The deflate row gives 200003.
        QCOMPARE(package.inflated(), payload.size() + 3);
    }

    // The module's causes come back inside the package's own failure.
    void failuresNameTheirCause_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("source");
        const QByteArray archive = zipEntries({{QStringLiteral("big"), QByteArray(4096, 'y')}});
        QByteArray damaged = archive;
        // The stored CRC of the local header and the central directory.
        const qsizetype local = damaged.indexOf("PK\x03\x04");
        const qsizetype central = damaged.indexOf("PK\x01\x02");
        // The CRC sits at offset 14 of a local header and 16 of a central one. Both copies get the
        // same change, so they still agree with each other and differ only from the data.
        damaged[local + 14] = char(damaged[local + 14] ^ 0x5a);
        damaged[central + 16] = char(damaged[central + 16] ^ 0x5a);
        QTest::newRow("no archive") << QByteArray("plain text, no archive") << QString() << qint64(0)
                                    << QStringLiteral("Not a zip archive");
        QTest::newRow("past the cap") << archive << QStringLiteral("big") << qint64(1000)
                                      << QStringLiteral("big: entry larger than allowed");
        // Only the entry name is pinned here, since the check compares the start of the text.
        QTest::newRow("bad checksum") << damaged << QStringLiteral("big") << ZipPackage::partCap
                                      << QStringLiteral("big: ");
    }

    void failuresNameTheirCause()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, entry);
        QFETCH(qint64, cap);
        QFETCH(QString, source);
        // The rows fail at different points: the plain text is no archive at all, while the others
        // need the read with its cap. Both calls are therefore inside the block.
        try {
            ZipPackage package(bytes);
            package.bytes(entry, cap);
            QFAIL("no failure");
        } catch (const FormatFailure &failure) {
            // The message is the same for all rows; only source() tells the causes apart.
            QCOMPARE(failure.message(), invalidWorkbookMessage());
            QVERIFY2(failure.source().startsWith(source), qPrintable(failure.source()));
        }
    }
};

QTEST_GUILESS_MAIN(ZipLibraryTest)
#include "tst_zip_library.moc"
