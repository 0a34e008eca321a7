#include "office_engine/opc/zip/zip_package.h"

#include "foundation/failure.h"

#include <zip.h>

#include <algorithm>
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
    // The stated size only refuses early; no buffer is sized from it.
    if (zip_stat_index(_archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && (stat.size > zip_uint64_t(cap) || stat.size > zip_uint64_t(_budget - _inflated)))
        fail(path, QStringLiteral("entry larger than allowed"));
    zip_file_t *file = zip_fopen_index(_archive, zip_uint64_t(index), 0);
    if (!file)
        fail(path, errorText(zip_get_error(_archive)));
    return std::unique_ptr<Entry>(new Entry(*this, path, file, cap));
}

ZipPackage::Entry::Entry(ZipPackage &package, QString path, zip_file *file, qint64 cap)
    : _package(package)
    , _path(std::move(path))
    , _file(file)
    , _cap(cap)
{
}

ZipPackage::Entry::~Entry()
{
    if (_file)
        zip_fclose(_file);
}

bool ZipPackage::Entry::read(QByteArray &chunk)
{
    if (!_file)
        return false;
    const qsizetype offset = chunk.size();
    chunk.resize(offset + chunkSize);
    const zip_int64_t count = zip_fread(_file, chunk.data() + offset, zip_uint64_t(chunkSize));
    // libzip reports a bad checksum only on the read that reaches the end.
    if (count < 0)
        fail(_path, errorText(zip_file_get_error(_file)));
    chunk.resize(offset + qsizetype(count));
    if (count == 0) {
        const int closed = zip_fclose(_file);
        _file = nullptr;
        if (closed != 0)
            fail(_path, QStringLiteral("entry damaged"));
        return false;
    }
    _total += count;
    _package._inflated += count;
    if (_total > _cap || _package._inflated > _package._budget)
        fail(_path, QStringLiteral("entry larger than allowed"));
    return true;
}

std::optional<QByteArray> ZipPackage::bytes(const QString &path, qint64 cap)
{
    const std::unique_ptr<Entry> entry = open(path, cap);
    if (!entry)
        return std::nullopt;
    // Chunks are inflated into buffers kept from entry to entry, then copied
    // once into an array of the exact size: no array grows on a size the
    // entry states, and the kept bytes are never over-allocated.
    qsizetype used = 0;
    for (;;) {
        if (used == qsizetype(_chunks.size()))
            _chunks.emplace_back();
        QByteArray &chunk = _chunks[size_t(used)];
        chunk.resize(0);
        if (!entry->read(chunk))
            break;
        ++used;
    }
    if (used == 0)
        return QByteArray();
    qsizetype total = 0;
    for (qsizetype i = 0; i < used; ++i)
        total += _chunks[size_t(i)].size();
    // The first chunk becomes the entry's array, grown once to the size read.
    QByteArray whole = std::move(_chunks.front());
    whole.reserve(total);
    for (qsizetype i = 1; i < used; ++i)
        whole.append(_chunks[size_t(i)]);
    whole.squeeze();
    // Keeps the pool no larger than the last entry needed.
    _chunks.resize(size_t(std::min<qsizetype>(used + 1, qsizetype(_chunks.size()))));
    return whole;
}

} // namespace quorvine::office_engine
