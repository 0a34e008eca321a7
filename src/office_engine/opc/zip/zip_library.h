#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace quorvine::office_engine {

struct ZipEntry;

//! libzip (and libcrypto, which it links) lives in a module of its own beside
//! the console's library, loaded the first time an archive is read or written.
//! These are the few archive operations the package and the writer need.
struct ZipLibrary
{
    struct Archive;
    struct File;

    //! The archive over `size` bytes at `data`, which must outlive it; null,
    //! with the cause, when it is no archive.
    Archive *(*open)(const char *data, qint64 size, QString *cause);
    void (*discard)(Archive *archive);
    //! The index of the entry of exactly that UTF-8 name, -1 when none.
    qint64 (*locate)(Archive *archive, const char *name);
    //! The size the archive states for an entry, -1 when none is stated.
    qint64 (*statedSize)(Archive *archive, qint64 index);
    //! The entry opened for reading; null, with the cause, when it cannot be.
    File *(*openEntry)(Archive *archive, qint64 index, QString *cause);
    //! Inflates up to `length` bytes: how many, 0 at the end, -1 with the cause.
    qint64 (*read)(File *file, char *data, qint64 length, QString *cause);
    //! Closes an entry; false when it turned out damaged (a bad checksum).
    bool (*close)(File *file);
    //! The archive of the entries, which it takes over and frees one by one;
    //! false, with "zip <step>: <cause>", when it could not be finished.
    bool (*write)(QList<ZipEntry> *entries, bool store, QByteArray *archive, QString *failure);

    //! The module's file name and the entry it exports.
    static constexpr const char *libraryName = "quorvine-zip";
    static constexpr const char *entryName = "quorvine_zip_library";
    using Entry = const ZipLibrary *(*)();

    //! The module's operations, loaded on the first call; a StateFailure
    //! when the module cannot be loaded.
    static const ZipLibrary &get();
};

} // namespace quorvine::office_engine
