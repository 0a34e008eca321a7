/*
 * Opens a compound file by loading its tables, then lists directory entries and reads stream
 * contents on demand. The header leads to the FAT, the FAT gives the sector chains of the
 * directory and the mini FAT, and all of them stay in the CfbfFile beside the shared source. Large
 * streams are read straight from source sectors; small ones are cut from a container stream that
 * belongs to the root entry. Chain walks track visited sectors, so a looping file ends in a
 * CfbfException instead of an endless loop.
 */
#include "office_engine/opc/ole/cfbf_file.h"

#include "foundation/failure.h"
#include "office_engine/io/byte_cursor.h"
#include "office_engine/io/memory_byte_source.h"
#include "office_engine/opc/ole/cfbf_exception.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace quorvine::office_engine {

namespace {

constexpr quint64 directoryEntrySize = 128;

// Table walks stop at either marker. The stream reads test for endOfChain alone, because they also
// know how many bytes are still due.
bool endsChain(quint32 sector)
{
    return sector == CfbfFile::endOfChain || sector == CfbfFile::freeSector;
}

quint64 sectorOffset(const CfbfHeader &header, quint32 sector)
{
    // Sector 0 starts one sector size into the file, after the header: with a shift of 9 it lies
    // at 512, and sector 3 at 2048. Widening before the addition keeps sector 0xFFFFFFFF from
    // wrapping to offset 0.
    return (quint64(sector) + 1) << header.sectorShift;
}

QByteArrayView readSector(const ByteSource &source, const CfbfHeader &header, quint32 sector)
{
    // Asks for a full sector, so a table sector cut short by the end of the source fails with the
    // source's RangeFailure.
    return source.view(sectorOffset(header, sector), header.sectorSize());
}

// The sector's view is range-checked already, so its values are read directly.
void appendValues(std::vector<quint32> &values, QByteArrayView sector, quint64 count)
{
    Q_ASSERT(count * 4 <= quint64(sector.size()));
    const size_t start = values.size();
    values.resize(start + count);
    qFromLittleEndian<quint32>(sector.data(), qsizetype(count), values.data() + start);
}

std::vector<quint32> readFat(const ByteSource &source, const CfbfHeader &header)
{
    const quint64 valuesPerSector = header.sectorSize() / 4;

    std::vector<QByteArrayView> difatSectors;
    std::unordered_set<quint32> seenDifat;
    for (quint32 sector = header.firstDifatSector; !endsChain(sector);) {
        // The FAT does not exist yet, so there is no table size for a visited vector; a set holds
        // the sectors seen.
        if (!seenDifat.insert(sector).second)
            throw CfbfException(QStringLiteral("DIFAT cycle detected"));
        const QByteArrayView difatSector = readSector(source, header, sector);
        difatSectors.push_back(difatSector);
        // The last value links to the next DIFAT sector. In a 512-byte sector that is the value at
        // byte 508, after 127 FAT sector numbers.
        sector = qFromLittleEndian<quint32>(difatSector.data() + 4 * (valuesPerSector - 1));
    }
    // The FAT sectors are the header's list followed by those of the DIFAT
    // sectors, in order. Each must be a distinct sector of the source, so the
    // FAT can never be larger than the file it describes.
    const quint64 sectorsInSource = source.size() / header.sectorSize() - (source.size() >= header.sectorSize() ? 1 : 0);
    // One slot per whole sector after the header: a source of 5120 bytes with 512-byte sectors has
    // nine, numbered 0 to 8.
    std::vector<bool> loaded(sectorsInSource, false);
    std::vector<quint32> fat;
    quint64 listed = 0;
    auto load = [&](quint32 sector) {
        // An unused slot is passed over and does not end the list; later slots are still loaded.
        if (endsChain(sector))
            return;
        if (++listed > sectorsInSource)
            throw CfbfException(QStringLiteral("Too many FAT sectors: %1").arg(listed));
        // A number past the last whole sector has no slot to mark; readSector below then throws
        // for it.
        if (sector < sectorsInSource) {
            if (loaded[sector])
                throw CfbfException(QStringLiteral("Duplicate FAT sector %1").arg(sector));
            loaded[sector] = true;
        }
        appendValues(fat, readSector(source, header, sector), valuesPerSector);
    };
    for (const quint32 sector : header.difat)
        load(sector);
    for (const QByteArrayView difatSector : difatSectors) {
        // Stops one short of the end, since the last value is the link and not a FAT sector.
        for (quint64 i = 0; i + 1 < valuesPerSector; ++i)
            load(qFromLittleEndian<quint32>(difatSector.data() + 4 * i));
    }
    return fat;
}

// Collects the sectors of a chain in reading order: with fat[3] = 5 and fat[5] = endOfChain, a
// start of 3 gives 3, 5. A start that is itself an end marker gives an empty chain.
std::vector<quint32> followChain(const std::vector<quint32> &fat, quint32 start)
{
    std::vector<quint32> chain;
    std::vector<bool> visited(fat.size(), false);
    for (quint32 sector = start; !endsChain(sector);) {
        if (sector < fat.size() && visited[sector])
            throw CfbfException(QStringLiteral("Sector chain cycle detected"));
        chain.push_back(sector);
        if (sector >= fat.size())
            throw CfbfException(QStringLiteral("Sector %1 missing from FAT").arg(sector));
        visited[sector] = true;
        sector = fat[sector];
    }
    return chain;
}

// An unknown type value becomes empty instead of failing, so childrenOf passes over such an entry.
CfbfObjectType objectType(quint8 value)
{
    switch (value) {
    case 1:
        return CfbfObjectType::storage;
    case 2:
        return CfbfObjectType::stream;
    case 5:
        return CfbfObjectType::root;
    default:
        return CfbfObjectType::empty;
    }
}

CfbfDirectoryEntry parseDirectoryEntry(QByteArrayView bytes)
{
    ByteCursor cursor(bytes);
    const QByteArrayView nameField = cursor.bytes(64);
    const quint16 nameLength = cursor.u16le();
    CfbfDirectoryEntry entry;
    // The stored length counts bytes, so 10 means five units. The cap of 32 matches the 64-byte
    // field; without it a larger length would run nameCursor past its end.
    const quint64 units = std::min<quint64>(nameLength / 2, 32);
    ByteCursor nameCursor(nameField);
    entry.name.reserve(qsizetype(units));
    for (quint64 i = 0; i < units; ++i) {
        const quint16 unit = nameCursor.u16le();
        if (unit == 0)
            break;
        entry.name.append(QChar(unit));
    }
    // The fields are read in stored order and each read depends on the ones before it: the type is
    // at byte 66, the start sector at 116 and the size at 120.
    entry.type = objectType(cursor.u8());
    cursor.u8(); // colour
    entry.leftSiblingId = cursor.u32le();
    entry.rightSiblingId = cursor.u32le();
    entry.childId = cursor.u32le();
    // Class id, state bits and the two FILETIMEs are not kept.
    cursor.skip(16 + 4 + 8 + 8);
    entry.startSector = cursor.u32le();
    entry.streamSize = cursor.u64le();
    return entry;
}

QList<CfbfDirectoryEntry> readDirectory(const ByteSource &source, const CfbfHeader &header,
                                        const std::vector<quint32> &fat)
{
    QByteArray bytes;
    for (const quint32 sector : followChain(fat, header.firstDirectorySector))
        bytes.append(readSector(source, header, sector));
    QList<CfbfDirectoryEntry> directory;
    directory.reserve(qsizetype(quint64(bytes.size()) / directoryEntrySize));
    // Empty entries are kept too, because sibling and child ids are indexes into this list;
    // dropping one would shift the ids after it.
    for (quint64 offset = 0; offset + directoryEntrySize <= quint64(bytes.size()); offset += directoryEntrySize)
        directory.append(parseDirectoryEntry(QByteArrayView(bytes).sliced(qsizetype(offset), directoryEntrySize)));
    return directory;
}

std::vector<quint32> readMiniFat(const ByteSource &source, const CfbfHeader &header,
                                 const std::vector<quint32> &fat)
{
    std::vector<quint32> miniFat;
    // Without small streams the table stays empty, which is valid.
    if (header.miniFatSectorCount == 0 || header.firstMiniFatSector == CfbfFile::endOfChain)
        return miniFat;
    for (const quint32 sector : followChain(fat, header.firstMiniFatSector))
        appendValues(miniFat, readSector(source, header, sector), header.sectorSize() / 4);
    return miniFat;
}

} // namespace

bool CfbfFile::isCfbf(QByteArrayView bytes)
{
    static constexpr char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // The size test comes first so that memcmp never reads past a short input.
    return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

CfbfFile CfbfFile::fromBytes(QByteArray bytes)
{
    return open(std::make_shared<const MemoryByteSource>(std::move(bytes)));
}

CfbfFile CfbfFile::open(std::shared_ptr<const ByteSource> source)
{
    // The order matters: the header gives the sector size and start sectors, and the FAT must be
    // complete before the directory and mini FAT chains can be followed. The source must not be
    // null, and it is moved into the file last because each step before reads from it.
    CfbfFile file;
    file._header = CfbfHeader::parse(*source);
    file._fat = readFat(*source, file._header);
    file._directory = readDirectory(*source, file._header, file._fat);
    file._miniFat = readMiniFat(*source, file._header, file._fat);
    file._source = std::move(source);
    return file;
}

// Returns the first entry of root type, wherever it stands in the directory. The reference points
// into this file's own list.
const CfbfDirectoryEntry &CfbfFile::root() const
{
    for (const CfbfDirectoryEntry &entry : _directory) {
        if (entry.type == CfbfObjectType::root)
            return entry;
    }
    throw foundation::StateFailure(QStringLiteral("CFBF directory has no root entry"));
}

// Siblings form a binary tree linked by their left and right ids, and the entry's childId is its
// top. The walk takes the right side first, so a top entry 4 with left 2 and right 7 yields 4, 7,
// 2: callers can't count on name order. Only direct children are returned, as a child's own
// childId is not followed.
QList<CfbfDirectoryEntry> CfbfFile::childrenOf(const CfbfDirectoryEntry &entry) const
{
    QList<CfbfDirectoryEntry> children;
    if (entry.childId == CfbfDirectoryEntry::noEntry)
        return children;
    // Every id is pushed by a yielded entry, and each entry is yielded once,
    // so the stack never holds more than twice the directory.
    std::vector<bool> visited(size_t(_directory.size()), false);
    std::vector<quint32> stack{entry.childId};
    while (!stack.empty()) {
        const quint32 id = stack.back();
        stack.pop_back();
        // A missing, out-of-range or repeated link is skipped rather than reported, so a damaged
        // tree yields the entries that can still be reached.
        if (id == CfbfDirectoryEntry::noEntry || id >= quint64(_directory.size()) || visited[id])
            continue;
        visited[id] = true;
        const CfbfDirectoryEntry &child = _directory[qsizetype(id)];
        if (child.type == CfbfObjectType::empty)
            continue;
        children.append(child);
        stack.push_back(child.leftSiblingId);
        stack.push_back(child.rightSiblingId);
    }
    return children;
}

QByteArray CfbfFile::readEntry(const CfbfDirectoryEntry &entry) const
{
    // Returns before startSector is looked at, so an empty stream may hold any value there.
    if (entry.streamSize == 0)
        return {};
    // The root's stream is the container of the small streams, so it comes from the FAT whatever
    // its size. A stream of exactly the cutoff size is also a FAT stream.
    if (entry.type == CfbfObjectType::root || entry.streamSize >= _header.miniStreamCutoff)
        return _readFatStream(entry.startSector, entry.streamSize);
    return _readMiniStream(entry);
}

void CfbfFile::_checkStreamSize(quint64 size) const
{
    // Bounds the allocation that follows: a stream can't hold more bytes than the source, whatever
    // size its entry claims.
    if (size > _source->size())
        throw CfbfException(QStringLiteral("Stream size %1 exceeds source size %2").arg(size).arg(_source->size()));
}

QByteArray CfbfFile::_readFatStream(quint32 startSector, quint64 size) const
{
    _checkStreamSize(size);
    QByteArray result(qsizetype(size), Qt::Uninitialized);
    std::vector<bool> visited(_fat.size(), false);
    const quint64 sectorSize = _header.sectorSize();
    quint64 remaining = size;
    quint64 written = 0;
    // FREESECT does not end the loop: its offset lies beyond any source.
    for (quint32 sector = startSector; remaining > 0 && sector != endOfChain;) {
        if (sector < _fat.size() && visited[sector])
            throw CfbfException(QStringLiteral("FAT cycle detected"));
        const quint64 take = std::min(remaining, sectorSize);
        // Only the bytes still due are requested, so the final sector may be cut short by the end
        // of the source: 1300 bytes in 512-byte sectors are taken as 512, 512 and 276.
        const QByteArrayView data = _source->view(sectorOffset(_header, sector), take);
        // Must precede the indexing of visited and _fat below.
        if (sector >= _fat.size())
            throw CfbfException(QStringLiteral("FAT index %1 out of range (%2)").arg(sector).arg(_fat.size()));
        std::memcpy(result.data() + written, data.data(), size_t(take));
        visited[sector] = true;
        sector = _fat[sector];
        written += take;
        remaining -= take;
    }
    // The chain ended before the size was reached. A chain longer than the size is simply not
    // followed further.
    if (remaining != 0)
        throw CfbfException(QStringLiteral("Truncated FAT stream: %1 bytes missing").arg(remaining));
    return result;
}

QByteArray CfbfFile::_readMiniStream(const CfbfDirectoryEntry &entry) const
{
    const CfbfDirectoryEntry &rootEntry = root();
    // The root's own size is checked by the FAT read, this entry's here, both
    // before anything is allocated.
    _checkStreamSize(entry.streamSize);
    const QByteArray container = _readFatStream(rootEntry.startSector, rootEntry.streamSize);
    const quint64 containerLength = quint64(container.size());
    const quint64 miniSectorSize = _header.miniSectorSize();

    QByteArray result(qsizetype(entry.streamSize), Qt::Uninitialized);
    std::vector<bool> visited(_miniFat.size(), false);
    quint64 remaining = entry.streamSize;
    quint64 written = 0;
    for (quint32 sector = entry.startSector; remaining > 0 && sector != endOfChain;) {
        if (sector < _miniFat.size() && visited[sector])
            throw CfbfException(QStringLiteral("MiniFAT cycle detected"));
        const quint64 take = std::min(remaining, miniSectorSize);
        quint64 offset = 0;
        quint64 end = 0;
        // Mini sectors count from the start of the container with no header before them, so with
        // 64-byte mini sectors number 3 starts at 192. The end is compared with the container's
        // byte length, so its last mini sector may be partial.
        if (__builtin_mul_overflow(quint64(sector), miniSectorSize, &offset)
            || __builtin_add_overflow(offset, take, &end) || end > containerLength)
            throw CfbfException(QStringLiteral("Mini stream exceeds container"));
        std::memcpy(result.data() + written, container.constData() + offset, size_t(take));
        if (sector >= _miniFat.size())
            throw CfbfException(QStringLiteral("MiniFAT index %1 out of range").arg(sector));
        visited[sector] = true;
        sector = _miniFat[sector];
        written += take;
        remaining -= take;
    }
    if (remaining != 0)
        throw CfbfException(QStringLiteral("Truncated MiniFAT stream: %1 bytes missing").arg(remaining));
    return result;
}

} // namespace quorvine::office_engine
