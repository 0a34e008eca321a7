/*
 * Lays out a compound file in memory from a tree of entries and returns its bytes. Callers add
 * storages and streams, turn header knobs or set optional fields of an entry, then call build(),
 * which works on a copy of the entries. Sector numbers dictate the layout order: stream data,
 * directory, mini FAT, FAT and last the DIFAT, since the FAT can be sized only once the other
 * sectors are counted. An optional field left empty is computed, while a set one is written as
 * given. nativeStream stands apart and builds only the content of one stream.
 */
#pragma once

// Writes compound files for tests, benchmarks and fuzz seeds, with a knob for
// each structural fault a reader must survive. Qt Core only, header-only, so
// the benchmark and the fuzz seed writer can use it without the test library.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <optional>

namespace quorvine::testing {

// An entry's id is its index in _entries. Entries are only appended, so an id stays good for the
// life of the builder, and id 0 is the root.
class CfbfBuilder
{
public:
    // The marks below stand where a sector number would. This one also serves as the start sector
    // of an empty stream and of an empty mini FAT.
    static constexpr quint32 endOfChain = 0xFFFFFFFE;
    static constexpr quint32 freeSector = 0xFFFFFFFF;
    // Same value as freeSector, but used in directory entries for an absent sibling or child.
    static constexpr quint32 noEntry = 0xFFFFFFFF;
    static constexpr quint32 fatSectorMark = 0xFFFFFFFD;
    static constexpr quint32 difatSectorMark = 0xFFFFFFFC;

    // automatic compares the size with the cutoff; fat and mini force the place whatever the size.
    // Empty data gets no sector under any of them.
    enum class Placement { automatic, fat, mini };

    struct Entry
    {
        QString name;
        quint8 type = 2; //!< 1 storage, 2 stream, 5 root, anything else empty
        QByteArray data;
        // Id of the storage that holds this entry. A negative value leaves the entry out of the
        // sibling chains, though it is still written to the directory.
        int parent = -1;
        Placement placement = Placement::automatic;
        // Longer input is cut at 64 bytes and shorter input is padded with zeros; the stored
        // length is then 64 unless nameLength is set.
        std::optional<QByteArray> rawName; //!< the 64-byte name field exactly as written
        std::optional<quint16> nameLength;
        std::optional<quint32> leftSibling;
        std::optional<quint32> rightSibling;
        std::optional<quint32> child;
        // For a stream in the FAT a preset value also means its data is not laid out. For a mini
        // stream the data is still written and only the stored number differs.
        std::optional<quint32> startSector;
        // Only the stored number; the sectors written follow the size of data.
        std::optional<quint64> streamSize;
        //! The last sector of its chain (FAT or mini FAT) points back to the first.
        bool chainLoops = false;
    };

    // Header knobs.
    QByteArray signature = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    quint16 byteOrder = 0xFFFE;
    // Real sector size as well as stored value: 9 gives 512 bytes, 12 gives 4096. It must be at
    // least 9, because the header fills 512 bytes and build() fits it into one sector.
    quint16 sectorShift = 9;
    //! Only the stored value: mini sectors are always laid out as 64 bytes.
    quint16 miniSectorShift = 6;
    // Stored as it is and also used to place automatic streams, except that 0 is stored as 0 while
    // the layout goes by 4096.
    quint32 storedMiniStreamCutoff = 4096;
    // Changes only the header field; the directory stays where build() puts it.
    std::optional<quint32> firstDirectorySector;
    std::optional<quint32> miniFatSectorCount;

    // DIFAT and FAT knobs.
    //! List the FAT sectors only in DIFAT sectors, none in the header.
    bool fatSectorsInDifatChain = false;
    //! A FREESECT in the header list before the FAT sector numbers.
    bool freeSectorBeforeFatSectors = false;
    //! The first FAT sector listed again this many times after the others.
    int fatSectorRepeats = 0;
    //! The last DIFAT sector points back to the first instead of ending.
    bool difatChainLoops = false;
    //! The last directory sector points back to the first.
    bool directoryChainLoops = false;
    //! Bytes cut off the end of the finished file.
    int truncateBy = 0;

    CfbfBuilder()
    {
        // The root must come first, because build() takes entry 0 as the owner of the mini stream
        // and parents default to 0.
        Entry root;
        root.name = QStringLiteral("Root Entry");
        root.type = 5;
        _entries.append(root);
    }

    // Returns the new entry's id, for use with entry().
    int addStream(const QString &name, const QByteArray &data, int parent = 0)
    {
        Entry entry;
        entry.name = name;
        entry.data = data;
        entry.parent = parent;
        _entries.append(entry);
        return int(_entries.size() - 1);
    }

    int addStorage(const QString &name, int parent = 0)
    {
        Entry entry;
        entry.name = name;
        entry.type = 1;
        entry.parent = parent;
        _entries.append(entry);
        return int(_entries.size() - 1);
    }

    // The reference lasts only until the next addStream or addStorage, which may move the list's
    // storage. Keep the id instead.
    Entry &entry(int id) { return _entries[id]; }
    Entry &root() { return _entries[0]; }

    QByteArray build() const
    {
        const qsizetype sectorSize = qsizetype(1) << sectorShift;
        // Count of 32-bit numbers in a sector: 128 for 512 bytes.
        const qsizetype perSector = sectorSize / 4;
        const qsizetype miniSize = 64;
        const quint32 cutoff = storedMiniStreamCutoff == 0 ? 4096 : storedMiniStreamCutoff;

        QList<Entry> entries = _entries;
        QList<quint32> fat;
        QList<QByteArray> sectors;
        // Stores data in consecutive sectors, chains them in the FAT and returns the first number.
        // sectors and fat grow in step, so right after an append the list size is the number of
        // the following sector. Three sectors placed from 4 get the links 5, 6 and 7, and the last
        // is then replaced by the end mark, or by 4 for a loop.
        auto place = [&](const QByteArray &data, bool loops) -> quint32 {
            if (data.isEmpty())
                return endOfChain;
            const auto first = quint32(sectors.size());
            for (qsizetype at = 0; at < data.size(); at += sectorSize) {
                QByteArray sector = data.mid(at, sectorSize);
                sector.resize(sectorSize, '\0');
                sectors.append(sector);
                fat.append(quint32(sectors.size()));
            }
            fat.last() = loops ? first : endOfChain;
            return first;
        };

        // Small streams go to the mini stream, which is the root's own data.
        QByteArray miniStream;
        QList<quint32> miniFat;
        for (qsizetype id = 1; id < entries.size(); ++id) {
            Entry &entry = entries[id];
            // The root is not of type 2 and the loop starts after it, so the mini stream never
            // lands in itself.
            const bool mini = entry.type == 2 && !entry.data.isEmpty()
                              && (entry.placement == Placement::mini
                                  || (entry.placement == Placement::automatic && quint64(entry.data.size()) < cutoff));
            if (!mini)
                continue;
            // Exact division, since each stream is padded to whole mini sectors. A first stream of
            // 100 bytes starts at 0 and grows the mini stream to 128, so the next one starts at 2.
            const auto first = quint32(miniStream.size() / miniSize);
            miniStream.append(entry.data);
            miniStream.resize((miniStream.size() + miniSize - 1) / miniSize * miniSize, '\0');
            // Links each new mini sector to its successor; the last link is then overwritten. The
            // 100-byte stream above ends up with the links 1 and end of chain.
            while (quint64(miniFat.size()) < quint64(miniStream.size() / miniSize))
                miniFat.append(quint32(miniFat.size() + 1));
            miniFat.last() = entry.chainLoops ? first : endOfChain;
            if (!entry.startSector)
                entry.startSector = first;
        }
        Entry &rootEntry = entries[0];
        // This must follow the loop above, which fills the mini stream. Data the caller gave the
        // root takes precedence over it.
        if (rootEntry.data.isEmpty())
            rootEntry.data = miniStream;
        // Starts at 0, so the root's data comes first. Entries that already have a start sector,
        // from the mini stream or from the caller, are passed over, and so are storages.
        for (qsizetype id = 0; id < entries.size(); ++id) {
            Entry &entry = entries[id];
            if (entry.startSector || (entry.type != 2 && entry.type != 5))
                continue;
            entry.startSector = place(entry.data, entry.chainLoops);
        }

        // Children of a storage as one chain of right siblings.
        for (qsizetype id = 1; id < entries.size(); ++id) {
            const int parent = entries[id].parent;
            if (parent < 0)
                continue;
            // Finds the latest earlier entry with the same parent. With ids 1, 2 and 3 under the
            // root, the root's child becomes 1, the right sibling of 1 becomes 2 and that of 2
            // becomes 3.
            qsizetype previous = -1;
            for (qsizetype other = 1; other < id; ++other) {
                if (entries[other].parent == parent)
                    previous = other;
            }
            Entry &parentEntry = entries[parent];
            // Links the caller has set are kept, which is how a test bends the tree.
            if (previous < 0 && !parentEntry.child)
                parentEntry.child = quint32(id);
            else if (previous >= 0 && !entries[previous].rightSibling)
                entries[previous].rightSibling = quint32(id);
        }

        QByteArray directory;
        for (const Entry &entry : entries)
            directory.append(directoryEntry(entry));
        // Entries take 128 bytes, so a 512-byte sector holds four; five entries are filled up to
        // eight.
        while (directory.size() % sectorSize != 0)
            directory.append(emptyDirectoryEntry());
        const quint32 directoryStart = place(directory, directoryChainLoops);

        QByteArray miniFatBytes;
        for (const quint32 value : miniFat)
            appendU32(miniFatBytes, value);
        while (miniFatBytes.size() % sectorSize != 0)
            appendU32(miniFatBytes, freeSector);
        // Without mini streams no sector is spent: the start is the end mark and the count below
        // is 0.
        const quint32 miniFatStart = miniFat.isEmpty() ? endOfChain : place(miniFatBytes, false);
        const auto miniFatSectors = quint32(miniFatBytes.size() / sectorSize);

        // Enough FAT sectors for every sector, the FAT's and the DIFAT's included.
        const auto dataSectors = qsizetype(sectors.size());
        // The FAT must also describe its own sectors and those of the DIFAT, so the count grows
        // until it covers all three. With 128 slots to a sector and 128 data sectors, one FAT
        // sector would have to cover 129, so two are used.
        qsizetype fatCount = 1;
        qsizetype difatCount = 0;
        for (;;) {
            const qsizetype listed = fatCount + fatSectorRepeats + (freeSectorBeforeFatSectors ? 1 : 0);
            // The header has room for 109 numbers; only what lies beyond them needs DIFAT sectors.
            const qsizetype overflow = fatSectorsInDifatChain ? listed : std::max<qsizetype>(0, listed - 109);
            // Rounds up by one slot less than a sector holds, because the last slot links to the
            // next DIFAT sector. With 127 usable slots, 127 numbers need one sector and 128 need
            // two.
            difatCount = (overflow + perSector - 2) / (perSector - 1);
            if (fatCount * perSector >= dataSectors + fatCount + difatCount)
                break;
            ++fatCount;
        }
        QList<quint32> fatSectors;
        // These numbers hold only because the FAT sectors are written right after the data
        // sectors, and the DIFAT sectors after them.
        for (qsizetype i = 0; i < fatCount; ++i) {
            fatSectors.append(quint32(dataSectors + i));
            fat.append(fatSectorMark);
        }
        const auto firstDifat = quint32(dataSectors + fatCount);
        for (qsizetype i = 0; i < difatCount; ++i)
            fat.append(difatSectorMark);
        while (fat.size() < fatCount * perSector)
            fat.append(freeSector);

        // Must come to the same length as the count used in the sizing loop, or the DIFAT sectors
        // would not fit the list.
        QList<quint32> listed;
        if (freeSectorBeforeFatSectors)
            listed.append(freeSector);
        listed.append(fatSectors);
        for (int i = 0; i < fatSectorRepeats; ++i)
            listed.append(fatSectors.first());
        QList<quint32> headerDifat;
        if (!fatSectorsInDifatChain) {
            headerDifat = listed.mid(0, 109);
            // What the header took is removed, so the DIFAT sectors go on from the 110th number.
            listed = listed.mid(qMin<qsizetype>(109, listed.size()));
        }
        while (headerDifat.size() < 109)
            headerDifat.append(freeSector);

        QByteArray file = header(quint32(fatCount), directoryStart, miniFatStart, miniFatSectors,
                                 difatCount ? firstDifat : endOfChain, quint32(difatCount), headerDifat);
        // The header occupies a whole sector, so sector n starts at byte (n + 1) * sectorSize.
        file.resize(sectorSize, '\0');
        for (const QByteArray &sector : sectors)
            file.append(sector);
        for (qsizetype i = 0; i < fatCount; ++i) {
            QByteArray sector;
            for (qsizetype j = 0; j < perSector; ++j)
                appendU32(sector, fat[i * perSector + j]);
            file.append(sector);
        }
        for (qsizetype i = 0; i < difatCount; ++i) {
            QByteArray sector;
            for (qsizetype j = 0; j < perSector - 1; ++j) {
                // Each sector carries on where the one before stopped: with 128 slots, the second
                // begins at index 127.
                const qsizetype at = i * (perSector - 1) + j;
                appendU32(sector, at < listed.size() ? listed[at] : freeSector);
            }
            const quint32 next = i + 1 < difatCount ? firstDifat + quint32(i + 1)
                                 : difatChainLoops ? firstDifat
                                                   : endOfChain;
            appendU32(sector, next);
            file.append(sector);
        }
        // Cut last, so the numbers inside the file still describe the full length.
        file.chop(truncateBy);
        return file;
    }

private:
    static void appendU16(QByteArray &bytes, quint16 value)
    {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    }
    static void appendU32(QByteArray &bytes, quint32 value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    }
    static void appendU64(QByteArray &bytes, quint64 value)
    {
        char raw[8];
        qToLittleEndian(value, raw);
        bytes.append(raw, 8);
    }

    // An unused slot of 128 bytes: type 0, no siblings and no child, zeros elsewhere.
    static QByteArray emptyDirectoryEntry()
    {
        QByteArray bytes(64 + 2 + 2, '\0');
        appendU32(bytes, noEntry);
        appendU32(bytes, noEntry);
        appendU32(bytes, noEntry);
        bytes.resize(128, '\0');
        return bytes;
    }

    // Yields exactly 128 bytes, which the padding of the directory relies on.
    static QByteArray directoryEntry(const Entry &entry)
    {
        QByteArray bytes;
        if (entry.rawName) {
            bytes = entry.rawName->left(64);
        } else {
            // The field holds 32 UTF-16 units, one of them for the closing zero, so 31 remain for
            // the name.
            for (const QChar unit : entry.name.left(31))
                appendU16(bytes, unit.unicode());
        }
        // In bytes and with the closing zero: "Root Entry" has 10 units and gives 22.
        const auto written = quint16(entry.rawName ? 64 : (qMin<qsizetype>(entry.name.size(), 31) + 1) * 2);
        bytes.resize(64, '\0');
        appendU16(bytes, entry.nameLength.value_or(written));
        bytes.append(char(entry.type));
        bytes.append(char(1)); // black
        appendU32(bytes, entry.leftSibling.value_or(noEntry));
        appendU32(bytes, entry.rightSibling.value_or(noEntry));
        appendU32(bytes, entry.child.value_or(noEntry));
        // Class id, state bits, creation time and modification time.
        bytes.append(QByteArray(16 + 4 + 8 + 8, '\0'));
        appendU32(bytes, entry.startSector.value_or(entry.type == 2 || entry.type == 5 ? endOfChain : 0));
        // For the root this is the size of the mini stream, which build() has put into its data by
        // now.
        appendU64(bytes, entry.streamSize.value_or(quint64(entry.data.size())));
        return bytes;
    }

    // Comes to 512 bytes: 76 of fixed fields and 109 numbers of four bytes.
    QByteArray header(quint32 fatCount, quint32 directoryStart, quint32 miniFatStart, quint32 miniFatSectors,
                      quint32 difatStart, quint32 difatCount, const QList<quint32> &difat) const
    {
        QByteArray bytes = signature.left(8);
        // Pads a short signature to 8 bytes and adds the 16 zero bytes of the class id.
        bytes.resize(8 + 16, '\0');
        appendU16(bytes, 0x3E);
        // Major version 4 goes with 4096-byte sectors, version 3 with 512-byte ones.
        appendU16(bytes, sectorShift == 12 ? 4 : 3);
        appendU16(bytes, byteOrder);
        appendU16(bytes, sectorShift);
        appendU16(bytes, miniSectorShift);
        bytes.append(QByteArray(6, '\0'));
        appendU32(bytes, 0);
        appendU32(bytes, fatCount);
        appendU32(bytes, firstDirectorySector.value_or(directoryStart));
        appendU32(bytes, 0);
        appendU32(bytes, storedMiniStreamCutoff);
        appendU32(bytes, miniFatStart);
        appendU32(bytes, miniFatSectorCount.value_or(miniFatSectors));
        appendU32(bytes, difatStart);
        appendU32(bytes, difatCount);
        for (const quint32 value : difat)
            appendU32(bytes, value);
        return bytes;
    }

    QList<Entry> _entries;
};

//! The native-data layout of an embedded package: size, type 2, label, source
//! path, reserved, temporary path, data size and data.
inline QByteArray nativeStream(const QByteArray &label, const QByteArray &path, const QByteArray &temporaryPath,
                               const QByteArray &data)
{
    QByteArray body;
    auto u32 = [&body](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        body.append(raw, 4);
    };
    // The length is passed because the literal contains a zero byte, at which a plain append would
    // stop.
    body.append("\x02\x00", 2);
    body.append(label).append('\0');
    body.append(path).append('\0');
    u32(0x00030000);
    // Counts the closing zero, unlike the data size below: a path of 10 bytes is stored as 11.
    u32(quint32(temporaryPath.size() + 1));
    body.append(temporaryPath).append('\0');
    u32(quint32(data.size()));
    body.append(data);
    QByteArray stream;
    char size[4];
    // The size in front covers the body without its own four bytes.
    qToLittleEndian(quint32(body.size()), size);
    stream.append(size, 4);
    stream.append(body);
    return stream;
}

} // namespace quorvine::testing
