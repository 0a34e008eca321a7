/*
 * Loads a list of files, gives each a distinct name and packs them into one uncompressed zip held
 * in memory. previewArchive awaits the loads in turn, builds the names once all files are known,
 * and hands the bytes to a background task that runs packStoredZip. That function checks all sizes
 * before writing, then writes a header and the data for each entry, then the central directory
 * that points back at those headers, then the end record. Bytes are moved from step to step, so
 * large files are not copied on the way to the packer.
 */
#include "foundation/files/proof_archive.h"

#include "foundation/async/background.h"
#include "foundation/failure.h"
#include "foundation/files/preview_names.h"

#include <QSet>

#include <zlib.h>

#include <limits>

namespace quorvine::foundation {

namespace {

// Sizes of the fixed parts of the three record kinds; they must match the puts in packStoredZip,
// or the size check there counts wrongly.
constexpr qsizetype localHeaderBytes = 30;
constexpr qsizetype centralHeaderBytes = 46;
constexpr qsizetype endRecordBytes = 22;
constexpr quint16 utf8NamesFlag = 0x0800;
constexpr quint16 versionNeeded = 20;

void put16(QByteArray &out, quint32 value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

quint32 crc32Of(const QByteArray &bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto *data = reinterpret_cast<const Bytef *>(bytes.constData());
    qsizetype left = bytes.size();
    while (left > 0) {
        // zlib takes the length as a uInt, so larger input is fed in pieces of at most 1 GiB, each
        // continuing the previous checksum.
        const uInt chunk = static_cast<uInt>(std::min<qsizetype>(left, 1 << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return static_cast<quint32>(crc);
}

// MS-DOS date and time, which start in 1980 and count seconds in twos.
std::pair<quint16, quint16> dosDateTime(const QDateTime &when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    // The year has seven bits, which gives 1980 + 127 = 2107 as the last one; other dates become
    // the first day of 1980 at midnight.
    if (!date.isValid() || date.year() < 1980 || date.year() > 2107)
        return {static_cast<quint16>((1 << 5) | 1), 0};
    const auto dosDate = static_cast<quint16>(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
    // 13:45:30 packs as (13 << 11) | (45 << 5) | 15 = 28079; an odd second is rounded down.
    const auto dosTime = static_cast<quint16>((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    return {dosDate, dosTime};
}

QString numbered(int position)
{
    return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

// `name` unless an earlier one equals it ignoring case; then the first free
// "-2", "-3", … before its extension, the stem cut to keep 255 bytes.
QString uniqueName(const QString &name, QSet<QString> &taken)
{
    // Folded names are stored, so "A.PNG" collides with an earlier "a.png" and becomes "A-2.PNG".
    if (!taken.contains(name.toCaseFolded())) {
        taken.insert(name.toCaseFolded());
        return name;
    }
    const QString extension = fileExtension(name);
    const QString stem = name.left(name.size() - extension.size());
    for (int counter = 2;; ++counter) {
        const QString suffix = QStringLiteral("-%1").arg(counter) + extension;
        const QString candidate = safeStem(stem, suffix) + suffix;
        if (!taken.contains(candidate.toCaseFolded())) {
            taken.insert(candidate.toCaseFolded());
            return candidate;
        }
    }
}

} // namespace

QStringList proofArchiveEntryNames(const QList<QString> &fileNames, const QList<std::optional<QString>> &stems)
{
    QStringList names;
    QSet<QString> taken;
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const QString base = baseFileName(fileNames.at(i));
        // A list of stems shorter than the file names is allowed; the missing ones count as none.
        const std::optional<QString> stem = i < stems.size() ? stems.at(i) : std::nullopt;
        const QString number = numbered(static_cast<int>(i + 1));
        QString name;
        if (stem) {
            // A stem with nothing safe left falls back to the file's own
            // name, which is service data like any other name here.
            name = safeFileName(previewFilename(base, stem), QString());
        }
        // Reached without a stem, or when the stem and the file name gave nothing safe. The
        // position keeps the name non-empty: as first file without a stem, "a.pdf" becomes
        // "01-a.pdf" and "...pdf" becomes "01.pdf".
        if (name.isEmpty()) {
            const QString extension = fileExtension(base);
            const QString prefix = number + QLatin1Char('-');
            const QString safe = safeStem(base.left(base.size() - extension.size()), prefix + extension);
            name = safe.isEmpty() ? number + extension : prefix + safe + extension;
        }
        // Uniqueness comes last because cleaned names can still collide: the stems "a:b" and "a?b"
        // both become "a_b".
        names.append(uniqueName(name, taken));
    }
    return names;
}

QByteArray packStoredZip(QList<ZipEntry> entries, const QDateTime &modified)
{
    // The largest 32-bit value is the mark for a zip's 64-bit extension, so sizes must stay below
    // it.
    constexpr qint64 limit = std::numeric_limits<quint32>::max();
    if (entries.size() > 0xFFFF)
        throw ArgumentFailure(QStringLiteral("too many archive entries"));
    QList<QByteArray> names;
    names.reserve(entries.size());
    qint64 total = endRecordBytes;
    for (const ZipEntry &entry : std::as_const(entries)) {
        QByteArray name = entry.name.toUtf8();
        if (name.size() > 0xFFFF || entry.bytes.size() >= limit)
            throw ArgumentFailure(QStringLiteral("archive entry too large"));
        // Each name is stored twice, in the local header and in the directory. For one entry with
        // a 5-byte name and 100 bytes of data the total is 22 + 30 + 46 + 10 + 100 = 208.
        total += localHeaderBytes + centralHeaderBytes + 2 * name.size() + entry.bytes.size();
        names.append(std::move(name));
    }
    // Every offset and size below is smaller than this total, so the casts to 32 bits cannot lose
    // anything.
    if (total >= limit)
        throw ArgumentFailure(QStringLiteral("archive too large"));

    const auto [date, time] = dosDateTime(modified);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(total));
    QList<quint32> offsets;
    QList<quint32> crcs;
    QList<quint32> sizes;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The local takes the bytes out of the list and lets go of them at the end of the pass;
        // the directory loop therefore relies on the saved sizes.
        QByteArray bytes = std::move(entries[i].bytes);
        const quint32 crc = crc32Of(bytes);
        const auto size = static_cast<quint32>(bytes.size());
        offsets.append(static_cast<quint32>(out.size()));
        crcs.append(crc);
        sizes.append(size);
        put32(out, 0x04034b50);
        put16(out, versionNeeded);
        put16(out, utf8NamesFlag);
        put16(out, 0); // stored
        put16(out, time);
        put16(out, date);
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, static_cast<quint32>(names.at(i).size()));
        put16(out, 0);
        out.append(names.at(i));
        out.append(bytes);
    }
    const auto directoryStart = static_cast<quint32>(out.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        put32(out, 0x02014b50);
        put16(out, versionNeeded);
        put16(out, versionNeeded);
        put16(out, utf8NamesFlag);
        put16(out, 0);
        put16(out, time);
        put16(out, date);
        put32(out, crcs.at(i));
        put32(out, sizes.at(i));
        put32(out, sizes.at(i));
        put16(out, static_cast<quint32>(names.at(i).size()));
        put16(out, 0); // extra field
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, offsets.at(i));
        out.append(names.at(i));
    }
    const auto directorySize = static_cast<quint32>(out.size()) - directoryStart;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<quint32>(entries.size()));
    put16(out, static_cast<quint32>(entries.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, 0);
    return out;
}

QCoro::Task<std::optional<PickedFile>> previewArchive(QList<ProofArchiveItem> items,
                                                      std::function<bool()> stillWanted,
                                                      std::optional<QString> name)
{
    // An empty stillWanted counts as still wanted.
    const auto wanted = [&stillWanted] { return !stillWanted || stillWanted(); };
    QList<PickedFile> files;
    QList<std::optional<QString>> stems;
    files.reserve(items.size());
    for (ProofArchiveItem &item : items) {
        if (!wanted())
            co_return std::nullopt;
        auto loading = item.load();
        PickedFile file = co_await std::move(loading);
        if (!wanted())
            co_return std::nullopt;
        files.append(std::move(file));
        stems.append(item.stem);
    }
    QList<QString> fileNames;
    for (const PickedFile &file : std::as_const(files))
        fileNames.append(file.name);
    const QStringList entryNames = proofArchiveEntryNames(fileNames, stems);
    QList<ZipEntry> entries;
    entries.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
        entries.append(ZipEntry{entryNames.at(i), std::move(files[i].bytes)});
    files.clear();
    const QDateTime modified = QDateTime::currentDateTime();
    // The entries are moved into the task and on into packStoredZip; a copy would share the bytes
    // and keep them alive while packing.
    auto packing = runInBackground([entries = std::move(entries), modified]() mutable {
        return packStoredZip(std::move(entries), modified);
    });
    QByteArray archive = co_await std::move(packing);
    if (!wanted())
        co_return std::nullopt;
    co_return PickedFile{archiveFilename(name), std::move(archive)};
}

} // namespace quorvine::foundation
