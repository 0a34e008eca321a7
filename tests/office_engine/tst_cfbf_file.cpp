/*
 * Checks the reader for CFBF containers, together with the byte source and cursor of the same
 * engine. CfbfBuilder lays out a file, sound or damaged in a chosen place, CfbfFile::fromBytes
 * opens it, and readEntry follows the FAT or mini FAT chain of a stream. Failures are compared
 * through failureOf as kind plus message, so the tests also fix which check speaks first. Damage
 * to the header, FAT or directory chain shows on opening, damage to a stream's entry only on
 * reading it. With 512-byte sectors, sector n starts at (n + 1) * 512, after the header; expected
 * offsets rest on that.
 */
#include "foundation/failure.h"
#include "office_engine/io/byte_cursor.h"
#include "office_engine/io/memory_byte_source.h"
#include "office_engine/opc/ole/cfbf_exception.h"
#include "office_engine/opc/ole/cfbf_file.h"
#include "support/cfbf_builder.h"

#include <QTest>
#include <QtEndian>

using namespace quorvine::foundation;
using namespace quorvine::office_engine;
using quorvine::testing::CfbfBuilder;

namespace {

// The kind and message of whatever `action` throws, or "" when it succeeds.
template<typename Action>
QString failureOf(Action action)
{
    // Handlers are tried in order, so the general Failure stands last; ahead of the others it
    // would take their cases if they derive from it. Exceptions of other types pass through.
    try {
        action();
    } catch (const CfbfException &failure) {
        return QStringLiteral("cfbf: ") + failure.message();
    } catch (const RangeFailure &failure) {
        return QStringLiteral("range: ") + failure.message();
    } catch (const StateFailure &failure) {
        return QStringLiteral("state: ") + failure.message();
    } catch (const Failure &failure) {
        return QStringLiteral("other: ") + failure.message();
    }
    return {};
}

// Writes four bytes with no bounds check, so offset + 4 must not exceed the size. data() detaches
// the array first, which keeps `valid` unchanged when a copy of it is patched.
void patchU32(QByteArray &bytes, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void patchU16(QByteArray &bytes, qsizetype offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// i * 7 alone repeats every 256 bytes, which would make all 512-byte sectors equal and hide a
// swapped one. The i / 251 term prevents that: with seed 0, byte 0 is 0 and byte 512 is 2.
QByteArray pattern(qsizetype size, int seed = 0)
{
    // Left uninitialised because the loop writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed * 31 + i / 251) & 0xFF);
    return bytes;
}

// Returns the first match, as a reference into the file's directory, so the file must outlive it.
const CfbfDirectoryEntry &entryNamed(const CfbfFile &file, const QString &name)
{
    for (const CfbfDirectoryEntry &entry : file.directory()) {
        if (entry.name == name)
            return entry;
    }
    // Ends the process instead of throwing, so that a failureOf around this call cannot take a
    // missing name for a failure of the reader.
    qFatal("no entry of that name");
}

// Keeps the order of the entries, which the sibling tests compare as well.
QStringList namesOf(const QList<CfbfDirectoryEntry> &entries)
{
    QStringList names;
    for (const CfbfDirectoryEntry &entry : entries)
        names.append(entry.name);
    return names;
}

} // namespace

class CfbfFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a file that cannot be opened, with the exact failure expected.
    void openFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("failure");

        const QByteArray valid = [] {
            CfbfBuilder builder;
            builder.addStream(QStringLiteral("a"), pattern(100));
            return builder.build();
        }();
        QTest::newRow("511 bytes") << valid.left(511) << "cfbf: CFBF header is shorter than 512 bytes";
        // The header alone is enough here, since the signature is checked before any sector is
        // needed.
        QByteArray signature = valid.left(512);
        signature[7] = 'X';
        QTest::newRow("eighth signature byte") << signature << "cfbf: Invalid CFBF signature";
        {
            CfbfBuilder builder;
            // Two faults in one header: the message shows which of them is checked first.
            builder.byteOrder = 0xFEFF;
            builder.sectorShift = 10; // the byte order is reported first
            QTest::newRow("byte order before shift") << builder.build() << "cfbf: Unsupported CFBF byte order 0xfeff";
        }
        QByteArray shift = valid;
        // Shift 10 would mean 1024-byte sectors. The layouts read further down use 512 and 4096
        // bytes, shifts 9 and 12.
        patchU16(shift, 30, 10);
        QTest::newRow("sector shift 10") << shift << "cfbf: Unsupported sector shift 10";
        {
            CfbfBuilder builder;
            builder.fatSectorsInDifatChain = true;
            builder.difatChainLoops = true;
            QTest::newRow("DIFAT cycle") << builder.build() << "cfbf: DIFAT cycle detected";
        }
        {
            CfbfBuilder builder;
            builder.addStream(QStringLiteral("a"), pattern(5000));
            builder.fatSectorRepeats = 3;
            const QByteArray bytes = builder.build();
            // The list of FAT sectors in the header starts at byte 76. The number is read back
            // from there because it depends on how the builder laid out the file.
            const quint32 fatSector = qFromLittleEndian<quint32>(bytes.constData() + 76);
            QTest::newRow("FAT sector listed twice")
                << bytes << QStringLiteral("cfbf: Duplicate FAT sector %1").arg(fatSector);
        }
        {
            // 109 distinct FAT sectors named by a file of four sectors: the
            // fifth is refused before it is read.
            QByteArray bytes = valid;
            // Fills the whole list in the header: 76 + 4 * 109 = 512, just up to its end.
            for (int i = 0; i < 109; ++i)
                patchU32(bytes, 76 + 4 * i, quint32(i));
            QTest::newRow("more FAT sectors than the file") << bytes << "cfbf: Too many FAT sectors: 5";
        }
        {
            QByteArray bytes = valid;
            // Sector 1000 would start at 1001 * 512 = 512512, far past the end of this small file.
            patchU32(bytes, 76, 1000);
            QTest::newRow("FAT sector outside the file")
                << bytes
                << QStringLiteral("range: ByteSource read out of range: offset=%1 length=512 size=%2")
                       .arg(1001 * 512)
                       .arg(bytes.size());
        }
        {
            CfbfBuilder builder;
            builder.directoryChainLoops = true;
            QTest::newRow("directory chain cycle") << builder.build() << "cfbf: Sector chain cycle detected";
        }
        {
            CfbfBuilder builder;
            // One 512-byte FAT sector holds 512 / 4 = 128 entries, so this small file has none for
            // sector 5000.
            builder.firstDirectorySector = 5000;
            QTest::newRow("directory outside the FAT") << builder.build() << "cfbf: Sector 5000 missing from FAT";
        }
        {
            CfbfBuilder builder;
            builder.addStream(QStringLiteral("a"), pattern(100));
            // The whole file is 5 * 512 = 2560 bytes. Cut to 2550, it no longer holds all of
            // sector 3, which runs from 2048 to 2560.
            builder.truncateBy = 10;
            QTest::newRow("last sector cut short")
                << builder.build()
                << QStringLiteral("range: ByteSource read out of range: offset=%1 length=512 size=%2")
                       .arg(4 * 512)
                       .arg(5 * 512 - 10);
        }
    }

    void openFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, failure);
        QCOMPARE(failureOf([&] { CfbfFile::fromBytes(bytes); }), failure);
    }

    // The same two streams are stored in four layouts, and each must give back the same bytes.
    void readsStreamsOfEveryLayout_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("small");
        QTest::addColumn<QByteArray>("large");

        // One byte below the cut-off of 4096, so it lies in the mini stream: 64 mini sectors of 64
        // bytes, the last one holding 63.
        const QByteArray small = pattern(4095, 1);
        // 12305 bytes, kept in the FAT. Its last sector holds only 17 bytes with either sector
        // size, so the reader has to cut the padding off.
        const QByteArray large = pattern(4096 * 3 + 17, 2);
        auto row = [&](const char *name, auto configure) {
            CfbfBuilder builder;
            // Runs before the streams are added, so a row can set options of the whole file but
            // not change an entry.
            configure(builder);
            builder.addStream(QStringLiteral("small"), small);
            builder.addStream(QStringLiteral("large"), large);
            QTest::newRow(name) << builder.build() << small << large;
        };
        // A stored cut-off of 0 means 4096: the builder lays the 4095 bytes
        // out in the mini stream and the 4096-byte and larger one in the FAT.
        row("cut-off 0", [](CfbfBuilder &builder) { builder.storedMiniStreamCutoff = 0; });
        row("4096-byte sectors", [](CfbfBuilder &builder) { builder.sectorShift = 12; });
        // The reader has to pass over the free slot and still find the FAT sectors listed after
        // it.
        row("FREESECT ahead of the FAT sectors", [](CfbfBuilder &builder) { builder.freeSectorBeforeFatSectors = true; });
        row("FAT listed through DIFAT sectors", [](CfbfBuilder &builder) { builder.fatSectorsInDifatChain = true; });
    }

    void readsStreamsOfEveryLayout()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, small);
        QFETCH(QByteArray, large);

        const CfbfFile file = CfbfFile::fromBytes(bytes);
        QCOMPARE(namesOf(file.childrenOf(file.root())), (QStringList{QStringLiteral("small"), QStringLiteral("large")}));
        QCOMPARE(file.readEntry(entryNamed(file, QStringLiteral("small"))), small);
        QCOMPARE(file.readEntry(entryNamed(file, QStringLiteral("large"))), large);
    }

    void cutOffDecidesWhereAStreamIsRead()
    {
        // Laid out in the FAT although short: with the stored cut-off of 0
        // (4096) the reader takes it from the mini stream and finds other bytes.
        CfbfBuilder builder;
        builder.storedMiniStreamCutoff = 0;
        const int id = builder.addStream(QStringLiteral("s"), pattern(4095, 3));
        builder.entry(id).placement = CfbfBuilder::Placement::fat;
        // Gives the file a mini stream, so the wrong turn finds something to read.
        builder.addStream(QStringLiteral("t"), pattern(100, 4));
        const CfbfFile file = CfbfFile::fromBytes(builder.build());
        // The start sector of "s" is taken as a mini sector number. One mini sector is read before
        // that chain ends: 4095 - 64 = 4031 bytes missing.
        QCOMPARE(failureOf([&] { file.readEntry(entryNamed(file, QStringLiteral("s"))); }),
                 QStringLiteral("cfbf: Truncated MiniFAT stream: 4031 bytes missing"));
    }

    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("failure");

        // Unlike `row` above, this changes the file after the stream was added, so a row can give
        // the entry a size or start that does not fit its data.
        auto build = [](QByteArray data, auto configure) {
            CfbfBuilder builder;
            const int id = builder.addStream(QStringLiteral("s"), data);
            configure(builder, builder.entry(id));
            return builder.build();
        };
        using Entry = CfbfBuilder::Entry;
        QTest::newRow("FAT chain back to its start")
            << build(pattern(5000), [](CfbfBuilder &, Entry &entry) {
                   entry.chainLoops = true;
                   // 5000 bytes fill 10 sectors, 5120 bytes in all. The stated 5512 needs an
                   // eleventh, so the reader must follow the link back to the start; at 5000 it
                   // would stop before it.
                   entry.streamSize = 5000 + 512;
               })
            << "cfbf: FAT cycle detected";
        QTest::newRow("FAT chain ends 100 bytes early")
            << build(pattern(4608), [](CfbfBuilder &, Entry &entry) { entry.streamSize = 4708; })
            << "cfbf: Truncated FAT stream: 100 bytes missing";
        QTest::newRow("mini chain back to its start")
            << build(pattern(200), [](CfbfBuilder &, Entry &entry) {
                   entry.chainLoops = true;
                   // 200 bytes take 4 mini sectors, 256 bytes. Asking for 300 forces the step onto
                   // the looping link.
                   entry.streamSize = 300;
               })
            << "cfbf: MiniFAT cycle detected";
        QTest::newRow("mini chain ends 100 bytes early")
            << build(pattern(128), [](CfbfBuilder &, Entry &entry) { entry.streamSize = 228; })
            << "cfbf: Truncated MiniFAT stream: 100 bytes missing";
        {
            const QByteArray bytes =
                build(pattern(100), [](CfbfBuilder &, Entry &entry) { entry.streamSize = quint64(1) << 63; });
            QTest::newRow("size with the top bit set")
                << bytes << QStringLiteral("cfbf: Stream size 9223372036854775808 exceeds source size %1").arg(bytes.size());
        }
        {
            const QByteArray bytes = build(pattern(100), [](CfbfBuilder &builder, Entry &) {
                // The root entry's size is that of the mini stream's container. The stream's own
                // 100 bytes are fine, yet reading it needs the container first.
                builder.root().streamSize = quint64(1) << 63;
            });
            QTest::newRow("mini stream container with the top bit set")
                << bytes << QStringLiteral("cfbf: Stream size 9223372036854775808 exceeds source size %1").arg(bytes.size());
        }
        {
            const QByteArray bytes = build(pattern(5000), [](CfbfBuilder &builder, Entry &entry) {
                // The offset is (2^32 - 1 + 1) * 512 = 2^41. In 32 bits the sum would wrap to 0
                // and the header would be read as stream data.
                entry.startSector = CfbfFile::freeSector;
                builder.addStream(QStringLiteral("padding"), pattern(8000));
            });
            QTest::newRow("FREESECT as a sector")
                << bytes
                << QStringLiteral("range: ByteSource read out of range: offset=%1 length=512 size=%2")
                       .arg(quint64(1) << 41)
                       .arg(bytes.size());
        }
        {
            // 200 zero sectors after the FAT's 128 entries: sector 150 lies in the file.
            QByteArray bytes = build(pattern(5000), [](CfbfBuilder &, Entry &entry) { entry.startSector = 150; });
            // Sector 150 starts at 151 * 512 = 77312. The added bytes let it be read, so the
            // failure comes from looking up its successor in the FAT.
            bytes.append(QByteArray(200 * 512, '\0'));
            QTest::newRow("sector past the FAT") << bytes << "cfbf: FAT index 150 out of range (128)";
        }
        QTest::newRow("mini sector past the container")
            << build(pattern(100), [](CfbfBuilder &, Entry &entry) { entry.startSector = 1000; })
            << "cfbf: Mini stream exceeds container";
        QTest::newRow("mini sector past the mini FAT")
            << build(pattern(100), [](CfbfBuilder &builder, Entry &entry) {
                   // The container now has room for mini sectors 0 to 199, so number 150 can be
                   // read, but the mini FAT has no entry to continue from.
                   builder.root().data = pattern(200 * 64);
                   entry.startSector = 150;
               })
            << "cfbf: MiniFAT index 150 out of range";
        // headerFields shows that a shift of 64 gives mini sectors of 0 bytes. The read must end
        // with all 100 bytes missing rather than go round without progress.
        QTest::newRow("mini sector shift of 64")
            << build(pattern(100), [](CfbfBuilder &builder, Entry &) { builder.miniSectorShift = 64; })
            << "cfbf: Truncated MiniFAT stream: 100 bytes missing";
        // Opening still succeeds. A 100-byte stream lies in the mini stream, which belongs to the
        // root, so the read is what misses it, with a state failure.
        QTest::newRow("no root")
            << build(pattern(100), [](CfbfBuilder &builder, Entry &) { builder.root().type = 1; })
            << "state: CFBF directory has no root entry";
    }

    void readFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, failure);
        // Opened outside failureOf, so that a file failing already here cannot pass for a failed
        // read.
        const CfbfFile file = CfbfFile::fromBytes(bytes);
        QCOMPARE(failureOf([&] { file.readEntry(entryNamed(file, QStringLiteral("s"))); }), failure);
    }

    void emptyStreamTouchesNoSector()
    {
        CfbfBuilder builder;
        const int id = builder.addStream(QStringLiteral("s"), {});
        // No sector has this number, so following it would fail; with a size of 0 the start must
        // not be looked at.
        builder.entry(id).startSector = 0xDEADBEEF;
        const CfbfFile file = CfbfFile::fromBytes(builder.build());
        QCOMPARE(file.readEntry(entryNamed(file, QStringLiteral("s"))), QByteArray());
    }

    // Ids follow the order of adding, with the root as 0 and a to d as 1 to 4. Untouched, the
    // root's child is 1 and each entry's right sibling is the next.
    void siblingTrees_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("children");

        auto tree = [](auto configure) {
            CfbfBuilder builder;
            for (const char *name : {"a", "b", "c", "d"})
                builder.addStream(QString::fromLatin1(name), pattern(10));
            configure(builder);
            return builder.build();
        };
        QTest::newRow("chain of right siblings") << tree([](CfbfBuilder &) {}) << QStringList{"a", "b", "c", "d"};
        QTest::newRow("right subtree before left") << tree([](CfbfBuilder &builder) {
            // The walk takes an entry, then its right side, then its left: from b to c and d, and
            // only then to a.
            builder.root().child = 2;
            builder.entry(2).leftSibling = 1;
            builder.entry(2).rightSibling = 3;
            builder.entry(1).rightSibling = CfbfBuilder::noEntry;
            builder.entry(3).rightSibling = 4;
        }) << QStringList{"b", "c", "d", "a"};
        QTest::newRow("loop back to the first") << tree([](CfbfBuilder &builder) {
            // Both links lead to entries already listed. Each must appear once, and the walk must
            // end.
            builder.entry(4).rightSibling = 1;
            builder.entry(3).leftSibling = 2;
        }) << QStringList{"a", "b", "c", "d"};
        QTest::newRow("dangling and empty ids") << tree([](CfbfBuilder &builder) {
            // The emptied b is left out, and id 99999, past the directory, is ignored. The left
            // link of a gives another way to c and d.
            builder.entry(2).type = 0;
            builder.entry(3).leftSibling = 99999;
            builder.entry(1).leftSibling = 3;
        }) << QStringList{"a", "c", "d"};
        QTest::newRow("no child") << tree([](CfbfBuilder &builder) { builder.root().child = CfbfBuilder::noEntry; })
                                  << QStringList{};
    }

    void siblingTrees()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, children);
        const CfbfFile file = CfbfFile::fromBytes(bytes);
        QCOMPARE(namesOf(file.childrenOf(file.root())), children);
    }

    void childrenOfAStorageStayInIt()
    {
        CfbfBuilder builder;
        const int storage = builder.addStorage(QStringLiteral("folder"));
        builder.addStream(QStringLiteral("inner"), pattern(10), storage);
        builder.addStream(QStringLiteral("outer"), pattern(10));
        const CfbfFile file = CfbfFile::fromBytes(builder.build());
        // "inner" must not show up here, as it hangs below the folder and not beside it.
        QCOMPARE(namesOf(file.childrenOf(file.root())), (QStringList{"folder", "outer"}));
        const CfbfDirectoryEntry &folder = entryNamed(file, QStringLiteral("folder"));
        QCOMPARE(folder.type, CfbfObjectType::storage);
        QCOMPARE(namesOf(file.childrenOf(folder)), QStringList{"inner"});
    }

    void entryNames_data()
    {
        QTest::addColumn<QByteArray>("rawName");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<QString>("name");

        // The name field is 64 bytes, 32 UTF-16 units, filled here to the last one. The append
        // states its length because the text holds a zero byte.
        QByteArray unterminated;
        for (int i = 0; i < 32; ++i)
            unterminated.append("A\0", 2);
        QTest::newRow("no terminator") << unterminated << 64 << QString(32, u'A');
        // The stated length counts bytes. 500 is held to the 64 of the field, and 7 in a row below
        // gives 3 whole units.
        QTest::newRow("length beyond the field") << unterminated << 500 << QString(32, u'A');
        QTest::newRow("length 0") << unterminated << 0 << QString();
        QTest::newRow("odd length") << unterminated << 7 << QStringLiteral("AAA");
        // A zero unit ends the name although the stated length covers more, so the X after it is
        // dropped.
        QByteArray terminated = QByteArray("O\0l\0e\0\0\0X\0", 10);
        QTest::newRow("stops at the zero unit") << terminated << 64 << QStringLiteral("Ole");
    }

    void entryNames()
    {
        QFETCH(QByteArray, rawName);
        QFETCH(int, nameLength);
        QFETCH(QString, name);
        CfbfBuilder builder;
        const int id = builder.addStream(QStringLiteral("ignored"), pattern(10));
        builder.entry(id).rawName = rawName;
        builder.entry(id).nameLength = quint16(nameLength);
        const CfbfFile file = CfbfFile::fromBytes(builder.build());
        // Found by id, which is also the index in the directory, because the name is what is being
        // tested.
        QCOMPARE(file.directory().at(id).name, name);
        QCOMPARE(file.directory().at(id).type, CfbfObjectType::stream);
    }

    void headerFields()
    {
        CfbfBuilder builder;
        builder.storedMiniStreamCutoff = 0;
        builder.addStream(QStringLiteral("s"), pattern(10));
        const CfbfFile file = CfbfFile::fromBytes(builder.build());
        QCOMPARE(file.header().miniStreamCutoff, quint32(4096));
        QCOMPARE(file.header().sectorSize(), quint64(512));
        QCOMPARE(file.header().miniSectorSize(), quint64(64));
        // A changed copy of the header is enough to test the size. Shifting a 64-bit value by 64
        // is undefined in C++, so that case needs its own answer, 0.
        CfbfHeader wide = file.header();
        wide.miniSectorShift = 64;
        QCOMPARE(wide.miniSectorSize(), quint64(0));
        QCOMPARE(cfbfObjectTypeText(file.root().type), QStringLiteral("CfbfObjectType.root"));
        QCOMPARE(CfbfException(QStringLiteral("x")).debugText(), QStringLiteral("CfbfException: x"));
    }

    void isCfbf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("expected");
        QTest::newRow("signature") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << true;
        QTest::newRow("seven bytes") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A", 7) << false;
        // Eight bytes long, so it is turned down for its content; the row above fails on length
        // alone.
        QTest::newRow("zip") << QByteArray("PK\x03\x04\0\0\0\0", 8) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void isCfbf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, expected);
        QCOMPARE(CfbfFile::isCfbf(bytes), expected);
    }

    void byteSourceRanges_data()
    {
        QTest::addColumn<quint64>("offset");
        QTest::addColumn<quint64>("length");
        QTest::addColumn<QString>("failure");
        // A range may end exactly at the size, and an empty one may start there. Offset 11 is
        // refused even with length 0.
        QTest::newRow("whole") << quint64(0) << quint64(10) << QString();
        QTest::newRow("empty at the end") << quint64(10) << quint64(0) << QString();
        QTest::newRow("one past") << quint64(5) << quint64(6)
                                  << "range: ByteSource read out of range: offset=5 length=6 size=10";
        QTest::newRow("offset past") << quint64(11) << quint64(0)
                                     << "range: ByteSource read out of range: offset=11 length=0 size=10";
        // offset + length wraps to 4: a naive sum would pass.
        QTest::newRow("sum wraps") << quint64(5) << ~quint64(0)
                                   << "range: ByteSource read out of range: offset=5 length=18446744073709551615 size=10";
    }

    void byteSourceRanges()
    {
        QFETCH(quint64, offset);
        QFETCH(quint64, length);
        QFETCH(QString, failure);
        const MemoryByteSource source(QByteArray("0123456789"));
        QCOMPARE(failureOf([&] { source.view(offset, length); }), failure);
    }

    void cursorReads()
    {
        const QByteArray bytes("\x01\x02\x03\x04\x05\x06\x07\x88\xFF", 9);
        ByteCursor cursor(bytes);
        QCOMPARE(cursor.u8(), quint8(0x01));
        // Starts at offset 1, straight after the single byte: 02 03 read low byte first gives
        // 0x0302.
        QCOMPARE(cursor.u16le(), quint16(0x0302));
        cursor.seek(0);
        QCOMPARE(cursor.u32le(), quint32(0x04030201));
        cursor.seek(0);
        // Unsigned: the top bit set stays a large positive value.
        QCOMPARE(cursor.u64le(), Q_UINT64_C(0x8807060504030201));
        QCOMPARE(cursor.copyBytes(1), QByteArray("\xFF"));
        QCOMPARE(cursor.position(), quint64(9));
        QCOMPARE(failureOf([&] { cursor.u8(); }), QStringLiteral("range: u8 past end at 9"));
        cursor.seek(7);
        // Bytes 7 and 8 exist, so index 9 is the first one missing from the four wanted.
        QCOMPARE(failureOf([&] { cursor.u32le(); }), QStringLiteral("range: Index out of range: index 9, length 9"));
        QCOMPARE(failureOf([&] { cursor.bytes(3); }), QStringLiteral("range: bytes(3) past end at 7 (len=9)"));
        QCOMPARE(failureOf([&] { cursor.seek(10); }), QStringLiteral("range: seek out of range: 10"));
        QCOMPARE(failureOf([&] { cursor.skip(5); }), QStringLiteral("range: seek out of range: 12"));
        // Position 7 is where the last good seek left it: none of the four failed calls moved the
        // cursor, not even the read that had two bytes left.
        QCOMPARE(cursor.position(), quint64(7));
    }
};

// Starts with a core application only, as nothing here needs a GUI.
QTEST_GUILESS_MAIN(CfbfFileTest)
#include "tst_cfbf_file.moc"
