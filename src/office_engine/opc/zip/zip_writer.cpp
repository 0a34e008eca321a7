#include "office_engine/opc/zip/zip_writer.h"

#include "foundation/failure.h"

#include <zip.h>

namespace quorvine::office_engine {

namespace {

[[noreturn]] void fail(const char *step, zip_error_t *error)
{
    throw foundation::StateFailure(QStringLiteral("zip %1: %2").arg(QString::fromLatin1(step), QString::fromUtf8(zip_error_strerror(error))));
}

} // namespace

QByteArray zipEntries(const QList<ZipEntry> &entries, ZipMethod method)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target)
        fail("buffer", &error);
    // Kept past zip_close, which would otherwise free it with the archive.
    zip_source_keep(target);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        zip_source_free(target);
        fail("open", &error);
    }
    const auto abandon = [&](const char *step) {
        zip_error_t copy;
        zip_error_init(&copy);
        zip_error_set(&copy, zip_error_code_zip(zip_get_error(archive)), zip_error_code_system(zip_get_error(archive)));
        zip_discard(archive);
        zip_source_free(target);
        fail(step, &copy);
    };
    // The entries' bytes stay alive in `entries` until zip_close has read them.
    for (const ZipEntry &entry : entries) {
        zip_source_t *data = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        if (!data)
            abandon("entry");
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(data);
            abandon("add");
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), method == ZipMethod::store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
            abandon("compression");
    }
    if (zip_close(archive) != 0)
        abandon("close");

    // The finished archive is read back whole; anything short of that is a
    // failure, never an empty archive handed on as written.
    zip_stat_t stat;
    zip_stat_init(&stat);
    const auto failReading = [&](const char *step) {
        zip_error_t copy;
        zip_error_init(&copy);
        zip_error_set(&copy, zip_error_code_zip(zip_source_error(target)), zip_error_code_system(zip_source_error(target)));
        zip_source_free(target);
        zip_error_fini(&error);
        fail(step, &copy);
    };
    if (zip_source_stat(target, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        failReading("size");
    if (zip_source_open(target) != 0)
        failReading("read");
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
    if (read < 0 || zip_uint64_t(read) != stat.size)
        failReading("read");
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

} // namespace quorvine::office_engine
