/*
 * Reads named entries of an in-memory zip archive while counting inflated bytes against a cap per
 * entry and a budget for the whole archive. open() finds an entry and tests its stated size,
 * Entry::read() inflates it and counts what really came out, and bytes() repeats that read to
 * collect an entry whole. The stated size is only a first filter; the counts in Entry::read() are
 * what bind. An entry refers back to its package, so the package must outlive it.
 */
#include "office_engine/opc/zip/zip_package.h"

#include "foundation/failure.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace quorvine::office_engine {

using foundation::FormatFailure;

namespace {

constexpr qint64 totalCap = qint64(1) << 30;

} // namespace

QString invalidWorkbookMessage()
{
    return QStringLiteral("文件不是有效的 .xlsx 表格");
}

ZipPackage::ZipPackage(const QByteArray &bytes)
    : _library(ZipLibrary::get())
    , _size(bytes.size())
{
    // An archive of 1 MiB gets 20 + 64 = 84 MiB; from 48 MiB upwards (20 * 48 + 64 = 1024) the 1
    // GiB total applies.
    _budget = std::min(totalCap, 20 * qint64(bytes.size()) + ZipPackage::partCap);
    QString cause;
    _archive = _library.open(bytes.constData(), qint64(bytes.size()), &cause);
    if (!_archive)
        fail({}, cause);
}

ZipPackage::~ZipPackage()
{
    if (_archive)
        _library.discard(_archive);
}

void ZipPackage::fail(const QString &path, const QString &cause)
{
    throw FormatFailure(invalidWorkbookMessage(), path.isEmpty() ? cause : path + QStringLiteral(": ") + cause);
}

bool ZipPackage::contains(const QString &path) const
{
    return _library.locate(_archive, path.toUtf8().constData()) >= 0;
}

std::unique_ptr<ZipPackage::Entry> ZipPackage::open(const QString &path, qint64 cap)
{
    const qint64 index = _library.locate(_archive, path.toUtf8().constData());
    if (index < 0)
        return nullptr;
    qint64 stated = _library.statedSize(_archive, index);
    if (stated >= 0) {
        // Subtracting from the budget, rather than adding to the stated size, keeps a huge stated
        // size from overflowing.
        if (stated > cap || stated > _budget - _inflated)
            fail(path, QStringLiteral("entry larger than allowed"));
    } else {
        stated = 0;
    }
    QString cause;
    ZipLibrary::File *file = _library.openEntry(_archive, index, &cause);
    if (!file)
        fail(path, cause);
    return std::unique_ptr<Entry>(new Entry(*this, path, file, cap, stated));
}

ZipPackage::Entry::Entry(ZipPackage &package, QString path, ZipLibrary::File *file, qint64 cap, qint64 stated)
    : _package(package)
    , _path(std::move(path))
    , _file(file)
    , _cap(cap)
    , _stated(stated)
{
}

ZipPackage::Entry::~Entry()
{
    if (_file)
        _package._library.close(_file);
}

qint64 ZipPackage::Entry::read(char *data, qint64 length)
{
    // The file is null once the end was reached, so further reads keep answering 0.
    if (!_file)
        return 0;
    QString cause;
    const qint64 count = _package._library.read(_file, data, length, &cause);
    // A bad checksum shows only on the read that reaches the end.
    if (count < 0)
        fail(_path, cause);
    if (count == 0) {
        const bool closed = _package._library.close(_file);
        // Cleared before a failure is thrown, or the destructor would close the file a second
        // time.
        _file = nullptr;
        if (!closed)
            fail(_path, QStringLiteral("entry damaged"));
        return 0;
    }
    // Counted after inflating, so an entry can pass its limit by at most the one read that is then
    // refused.
    _total += count;
    _package._inflated += count;
    if (_total > _cap || _package._inflated > _package._budget)
        fail(_path, QStringLiteral("entry larger than allowed"));
    return count;
}

bool ZipPackage::Entry::read(QByteArray &chunk)
{
    const qsizetype offset = chunk.size();
    // Room is made first so that the bytes are inflated in place, then cut back to what came; at
    // the end the chunk has its old size again.
    chunk.resize(offset + chunkSize);
    const qint64 count = read(chunk.data() + offset, chunkSize);
    chunk.resize(offset + qsizetype(count));
    return count > 0;
}

std::optional<QByteArray> ZipPackage::bytes(const QString &path, qint64 cap)
{
    const std::unique_ptr<Entry> entry = open(path, cap);
    if (!entry)
        return std::nullopt;
    // Inflated straight into an array of the stated size, which open() held
    // to the cap and the budget. A size stated too small only costs growth,
    // bounded by the cap since every byte read is counted against it.
    QByteArray whole(qsizetype(entry->statedSize()), Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == whole.size()) {
            // Full at the stated size: the end is confirmed (and the
            // checksum with it) by a read that finds nothing more.
            char probe[4096];
            const qint64 extra = entry->read(probe, qint64(sizeof probe));
            if (extra == 0)
                break;
            // Doubles, or grows by one chunk if that is more, up to one chunk past the cap. With
            // no stated size the first probe makes room for 65,536 bytes, the next full array for
            // 131,072.
            const qsizetype room = std::min<qsizetype>(std::max<qsizetype>(2 * used, used + chunkSize), qsizetype(cap) + chunkSize);
            whole.resize(std::max<qsizetype>(room, used + qsizetype(extra)));
            std::memcpy(whole.data() + used, probe, std::size_t(extra));
            used += qsizetype(extra);
            continue;
        }
        const qint64 count = entry->read(whole.data() + used, whole.size() - used);
        if (count == 0)
            break;
        used += qsizetype(count);
    }
    // Fewer bytes came than there was room for: the unused tail is cut off and its memory given
    // back.
    if (used != whole.size()) {
        whole.truncate(used);
        whole.squeeze();
    }
    return whole;
}

} // namespace quorvine::office_engine
