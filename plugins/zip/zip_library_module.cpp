// The archive library: libzip (and libcrypto, which it links) behind one C
// entry, loaded by office_engine::ZipLibrary the first time an archive is read
// or written. Failures come back as text; the console's side throws them.

#include "office_engine/opc/zip/zip_library.h"
#include "office_engine/opc/zip/zip_writer.h"

#include <QScopeGuard>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quorvine::office_engine {

namespace {

// Thrown by the writing code and caught in writeArchive(), which turns it into text, so it does
// not cross the C entry.
struct Failed
{
    QString message;
};

// Copies the text, which belongs to `error`; call it before the error is finished or its owner is
// freed.
QString errorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

[[noreturn]] void fail(const char *step, zip_error_t *error)
{
    throw Failed{QStringLiteral("zip %1: %2").arg(QString::fromLatin1(step), errorText(error))};
}

// ZipLibrary::Archive only stands in for zip_t in the interface. The pointer is cast back and
// forth and is never used as an object of its own.
zip_t *archiveOf(ZipLibrary::Archive *archive)
{
    return reinterpret_cast<zip_t *>(archive);
}

zip_file_t *fileOf(ZipLibrary::File *file)
{
    return reinterpret_cast<zip_file_t *>(file);
}

// The archive reads straight from `data`, so the buffer must stay unchanged and alive until
// discardArchive(). On failure the result is null and `cause` holds the reason.
ZipLibrary::Archive *openArchive(const char *data, qint64 size, QString *cause)
{
    zip_error_t error;
    zip_error_init(&error);
    // Runs at each return, after errorText() has copied the message out.
    const auto finish = qScopeGuard([&error] { zip_error_fini(&error); });
    // The 0 tells libzip not to free the buffer: it stays the caller's.
    zip_source_t *source = zip_source_buffer_create(data, zip_uint64_t(size), 0, &error);
    if (!source) {
        *cause = errorText(&error);
        return nullptr;
    }
    // ZIP_CHECKCONS makes libzip compare the archive's headers while opening, so an inconsistent
    // one is refused here and not in the middle of a read.
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // The archive owns the source only once it is open.
        zip_source_free(source);
        *cause = errorText(&error);
        return nullptr;
    }
    return reinterpret_cast<ZipLibrary::Archive *>(archive);
}

void discardArchive(ZipLibrary::Archive *archive)
{
    zip_discard(archiveOf(archive));
}

// Gives the index that statedSize() and openEntry() take, or -1 when no entry has the name. Flags
// of 0 ask for an exact match, case included.
qint64 locateEntry(ZipLibrary::Archive *archive, const char *name)
{
    return qint64(zip_name_locate(archiveOf(archive), name, 0));
}

// The size is what the archive states, learned without unpacking anything; -1 means it could not
// be had.
qint64 statedSize(ZipLibrary::Archive *archive, qint64 index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archiveOf(archive), zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return -1;
    // libzip's size is unsigned: 2^63 would turn negative in a qint64 and look like the -1 above,
    // so it is capped at the maximum.
    return stat.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                        : qint64(stat.size);
}

ZipLibrary::File *openEntry(ZipLibrary::Archive *archive, qint64 index, QString *cause)
{
    zip_file_t *file = zip_fopen_index(archiveOf(archive), zip_uint64_t(index), 0);
    if (!file)
        *cause = errorText(zip_get_error(archiveOf(archive)));
    return reinterpret_cast<ZipLibrary::File *>(file);
}

// Returns the bytes read, which may be fewer than `length`, 0 at the end of the entry and -1 on an
// error, the only case that sets `cause`.
qint64 readEntry(ZipLibrary::File *file, char *data, qint64 length, QString *cause)
{
    const zip_int64_t count = zip_fread(fileOf(file), data, zip_uint64_t(length));
    if (count < 0)
        *cause = errorText(zip_file_get_error(fileOf(file)));
    return qint64(count);
}

bool closeEntry(ZipLibrary::File *file)
{
    return zip_fclose(fileOf(file)) == 0;
}

// The archive libzip writes, kept in one QByteArray that grows in place: the
// finished archive is that array, never read back into a second copy.
struct Sink
{
    QByteArray bytes;   // the committed archive
    // Kept apart from `bytes` so that reads see the last committed archive until COMMIT_WRITE
    // moves this one over.
    QByteArray staged;  // the archive being written
    qint64 readOffset = 0;
    qint64 writeOffset = 0;
    zip_error_t error;
};

// libzip drives the sink through this callback: BEGIN_WRITE, then writes and seeks, then
// COMMIT_WRITE or ROLLBACK_WRITE. `state` is the Sink in writeEntries(). A failing command records
// its reason in `sink.error`, and libzip fetches it with ZIP_SOURCE_ERROR.
zip_int64_t sinkCommand(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    Sink &sink = *static_cast<Sink *>(state);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        // libzip relies on this list to learn that the source can be written; -1 ends the
        // arguments.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                                              ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                                              ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_OPEN:
        sink.readOffset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // With 100 bytes, an offset of 80 and a request for 50, the count is 20. An offset past
        // the end makes it negative, and the clamps below turn that into 0, the end of the data.
        const qint64 count = std::min<qint64>(qint64(length), sink.bytes.size() - sink.readOffset);
        if (count > 0)
            std::memcpy(data, sink.bytes.constData() + sink.readOffset, std::size_t(count));
        sink.readOffset += std::max<qint64>(count, 0);
        return std::max<qint64>(count, 0);
    }
    case ZIP_SOURCE_CLOSE:
    // Nothing to free: the Sink is a local of writeEntries() and is still needed after the archive
    // has closed.
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &sink.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->size = zip_uint64_t(sink.bytes.size());
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&sink.error, data, length);
    case ZIP_SOURCE_SEEK: {
        // Checks the target against the size and reports a position outside it as an error, so the
        // offset stays within the array.
        const zip_int64_t offset = zip_source_seek_compute_offset(zip_uint64_t(sink.readOffset), zip_uint64_t(sink.bytes.size()),
                                                                  data, length, &sink.error);
        if (offset < 0)
            return -1;
        sink.readOffset = offset;
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return sink.readOffset;
    case ZIP_SOURCE_BEGIN_WRITE:
        sink.staged = QByteArray();
        sink.writeOffset = 0;
        return 0;
    case ZIP_SOURCE_WRITE: {
        const qint64 end = sink.writeOffset + qint64(length);
        // After a seek back, as when libzip fills in a header it wrote earlier, the write may end
        // inside the array; then it only overwrites and the size stays. For growth, a capacity of
        // 100 and an end of 130 reserve 200, an end of 300 reserves 300.
        if (end > sink.staged.size()) {
            // Doubling keeps the growth amortised; realloc moves pages, not bytes.
            if (end > sink.staged.capacity())
                sink.staged.reserve(std::max<qint64>(end, 2 * sink.staged.capacity()));
            sink.staged.resize(end);
        }
        std::memcpy(sink.staged.data() + sink.writeOffset, data, std::size_t(length));
        sink.writeOffset = end;
        return zip_int64_t(length);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t offset = zip_source_seek_compute_offset(zip_uint64_t(sink.writeOffset), zip_uint64_t(sink.staged.size()),
                                                                  data, length, &sink.error);
        if (offset < 0)
            return -1;
        sink.writeOffset = offset;
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return sink.writeOffset;
    case ZIP_SOURCE_COMMIT_WRITE:
        // The buffer is moved, not copied, so committing costs the same for any size.
        sink.bytes = std::move(sink.staged);
        sink.staged = QByteArray();
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        sink.staged = QByteArray();
        return 0;
    case ZIP_SOURCE_REMOVE:
        sink.bytes = QByteArray();
        return 0;
    default:
        zip_error_set(&sink.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// One entry's bytes as libzip reads them. The source holds its own
// reference and drops it once libzip has read the entry to its end, so a
// caller that hands its entries over frees each one as it is written.
struct EntrySource
{
    QByteArray bytes;
    qint64 size = 0;
    qint64 offset = 0;
    // Points to a counter in writeEntries() shared by all its entries; it must outlive every
    // source.
    qint64 *released = nullptr; // bytes freed since the heap was last trimmed
    zip_error_t error;
};

// Freed entries sit in the middle of the heap, where the allocator keeps
// them resident, while the archive grows in fresh pages: they are handed
// back to the system once enough has gathered.
constexpr qint64 trimmedAfter = qint64(8) << 20;

// Drops the source's reference and counts the size only if it was the last one: while the caller
// still shares the bytes, nothing is really freed.
void release(EntrySource &source)
{
    // Has to be asked before the next line replaces the array.
    const bool last = source.bytes.isDetached();
    source.bytes = QByteArray();
    if (!last)
        return;
    *source.released += source.size;
#if defined(__GLIBC__)
    // Two unshared entries of 5 MiB: the first brings the count to 5 MiB and nothing happens, the
    // second to 10 MiB, past the limit of 8, so the heap is trimmed and counting starts again at
    // 0.
    if (*source.released >= trimmedAfter) {
        malloc_trim(0);
        *source.released = 0;
    }
#endif
}

// Feeds one entry to libzip, strictly forwards: no seek is offered, and once reading has begun the
// source cannot be opened again. `state` is a heap EntrySource that ZIP_SOURCE_FREE deletes.
zip_int64_t entryCommand(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    EntrySource &source = *static_cast<EntrySource *>(state);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_OPEN:
        if (source.offset != 0) {
            // Read once already: the bytes are gone.
            zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 count = std::min<qint64>(qint64(length), source.size - source.offset);
        if (count > 0)
            std::memcpy(data, source.bytes.constData() + source.offset, std::size_t(count));
        source.offset += count;
        return count;
    }
    case ZIP_SOURCE_CLOSE:
        // Only a full read gives up the bytes; closing early keeps them until ZIP_SOURCE_FREE.
        if (source.offset == source.size)
            release(source);
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        // Taken from the stored size, since `bytes` is empty after release(). Stating the data as
        // stored and unencrypted tells libzip that these are plain bytes, which it compresses
        // itself if the entry asks for deflate.
        stat->size = zip_uint64_t(source.size);
        stat->comp_size = stat->size;
        stat->comp_method = ZIP_CM_STORE;
        stat->encryption_method = ZIP_EM_NONE;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source.error);
        // Ends the life of the state; nothing may use `source` after this.
        delete &source;
        return 0;
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Adds each entry as a source, then lets zip_close() read them and write the archive through the
// sink. The bytes are moved out of `entries`, also when the write fails later. With `store` the
// entries are kept uncompressed, otherwise deflated.
QByteArray writeEntries(QList<ZipEntry> &entries, bool store)
{
    Sink sink;
    zip_error_init(&sink.error);
    const auto finish = qScopeGuard([&sink] { zip_error_fini(&sink.error); });
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_function_create(&sinkCommand, &sink, &error);
    if (!target)
        fail("sink", &error);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        // The target still belongs to this function as long as the open has not succeeded.
        zip_source_free(target);
        fail("open", &error);
    }
    zip_error_fini(&error);
    const auto abandon = [&](const char *step) {
        // zip_discard() frees the archive together with its error, so both codes are copied first
        // for the message.
        zip_error_t copy;
        zip_error_init(&copy);
        zip_error_set(&copy, zip_error_code_zip(zip_get_error(archive)), zip_error_code_system(zip_get_error(archive)));
        zip_discard(archive); // frees the sink's source with it
        fail(step, &copy);
    };
    qint64 released = 0;
    for (ZipEntry &entry : entries) {
        // Moving leaves the source as the only holder unless the caller kept a copy, which is what
        // lets release() free the memory.
        auto *state = new EntrySource{std::move(entry.bytes), 0, 0, &released, {}};
        state->size = state->bytes.size();
        zip_error_init(&state->error);
        zip_source_t *data = zip_source_function(archive, &entryCommand, state);
        if (!data) {
            // No source exists yet that would free the state through ZIP_SOURCE_FREE.
            zip_error_fini(&state->error);
            delete state;
            abandon("entry");
        }
        // On success the archive owns the source; on failure it is freed here, and the state with
        // it. If a name comes twice, ZIP_FL_OVERWRITE lets the later entry replace the earlier
        // one.
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(data);
            abandon("add");
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
            abandon("compression");
    }
    // The actual reading, compressing and writing happens here. A failed close leaves the archive
    // open, so it still has to be discarded.
    if (zip_close(archive) != 0)
        abandon("close");
    // An archive of no entries is no archive at all: libzip writes nothing
    // for it, which must not pass for a written file.
    if (sink.bytes.isEmpty())
        throw Failed{QStringLiteral("zip close: nothing written")};
    // A member is not moved from on its own, hence the explicit move.
    return std::move(sink.bytes);
}


// Exactly one of the outputs is set: `archive` on true, `failure` on false.
bool writeArchive(QList<ZipEntry> *entries, bool store, QByteArray *archive, QString *failure)
{
    try {
        *archive = writeEntries(*entries, store);
        return true;
    } catch (const Failed &failed) {
        *failure = failed.message;
        return false;
    }
}

// The order has to follow the fields of ZipLibrary.
constexpr ZipLibrary library{&openArchive, &discardArchive, &locateEntry, &statedSize,
                             &openEntry,   &readEntry,      &closeEntry,  &writeArchive};

} // namespace

} // namespace quorvine::office_engine

extern "C" __attribute__((visibility("default"))) const quorvine::office_engine::ZipLibrary *quorvine_zip_library()
{
    return &quorvine::office_engine::library;
}

static_assert(std::is_same_v<decltype(&quorvine_zip_library), quorvine::office_engine::ZipLibrary::Entry>);
