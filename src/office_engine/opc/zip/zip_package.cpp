#include "office_engine/opc/zip/zip_package.h"

#include "foundation/failure.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace quorvine::office_engine {

using foundation::FormatFailure;

namespace {

constexpr qint64 totalCap = qint64(1) << 30;

QString errorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

} // namespace

QString invalidWorkbookMessage()
{
    return QStringLiteral("文件不是有效的 .xlsx 表格");
}

ZipPackage::ZipPackage(const QByteArray &bytes)
    : _size(bytes.size())
{
    _budget = std::min(totalCap, 20 * qint64(bytes.size()) + ZipPackage::partCap);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        const QString cause = errorText(&error);
        zip_error_fini(&error);
        fail({}, cause);
    }
    _archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!_archive) {
        // The archive owns the source only once it is open.
        zip_source_free(source);
        const QString cause = errorText(&error);
        zip_error_fini(&error);
        fail({}, cause);
    }
    zip_error_fini(&error);
}

ZipPackage::~ZipPackage()
{
    if (_archive)
        zip_discard(_archive);
}

void ZipPackage::fail(const QString &path, const QString &cause)
{
    throw FormatFailure(invalidWorkbookMessage(), path.isEmpty() ? cause : path + QStringLiteral(": ") + cause);
}

bool ZipPackage::contains(const QString &path) const
{
    return zip_name_locate(_archive, path.toUtf8().constData(), 0) >= 0;
}

std::unique_ptr<ZipPackage::Entry> ZipPackage::open(const QString &path, qint64 cap)
{
    const zip_int64_t index = zip_name_locate(_archive, path.toUtf8().constData(), 0);
    if (index < 0)
        return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    qint64 stated = 0;
    if (zip_stat_index(_archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (stat.size > zip_uint64_t(cap) || stat.size > zip_uint64_t(_budget - _inflated))
            fail(path, QStringLiteral("entry larger than allowed"));
        stated = qint64(stat.size);
    }
    zip_file_t *file = zip_fopen_index(_archive, zip_uint64_t(index), 0);
    if (!file)
        fail(path, errorText(zip_get_error(_archive)));
    return std::unique_ptr<Entry>(new Entry(*this, path, file, cap, stated));
}

ZipPackage::Entry::Entry(ZipPackage &package, QString path, zip_file *file, qint64 cap, qint64 stated)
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
        zip_fclose(_file);
}

qint64 ZipPackage::Entry::read(char *data, qint64 length)
{
    if (!_file)
        return 0;
    const zip_int64_t count = zip_fread(_file, data, zip_uint64_t(length));
    // libzip reports a bad checksum only on the read that reaches the end.
    if (count < 0)
        fail(_path, errorText(zip_file_get_error(_file)));
    if (count == 0) {
        const int closed = zip_fclose(_file);
        _file = nullptr;
        if (closed != 0)
            fail(_path, QStringLiteral("entry damaged"));
        return 0;
    }
    _total += count;
    _package._inflated += count;
    if (_total > _cap || _package._inflated > _package._budget)
        fail(_path, QStringLiteral("entry larger than allowed"));
    return count;
}

bool ZipPackage::Entry::read(QByteArray &chunk)
{
    const qsizetype offset = chunk.size();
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
    if (used != whole.size()) {
        whole.truncate(used);
        whole.squeeze();
    }
    return whole;
}

} // namespace quorvine::office_engine
