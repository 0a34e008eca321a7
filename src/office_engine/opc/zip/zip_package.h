#pragma once

#include "office_engine/opc/zip/zip_library.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::office_engine {

//! A zip archive held in memory, read entry by entry in bounded chunks. Every
//! byte inflated is counted against the entry's cap and against the
//! archive's budget (1 GiB, and at most 20 times the archive's size plus
//! 64 MiB), so a deflate bomb is refused after reading no more than a cap.
//! Every failure of the archive, of an entry (a bad checksum, an encrypted
//! entry) or past a cap is the FormatFailure "文件不是有效的 .xlsx 表格" whose
//! source names the entry and the cause.
class ZipPackage
{
public:
    static constexpr qint64 mebibyte = qint64(1) << 20;
    static constexpr qint64 partCap = 64 * mebibyte;
    static constexpr qint64 sheetCap = 256 * mebibyte;
    static constexpr qint64 chunkSize = 64 * 1024;

    //! Opens the archive; the bytes must outlive the package.
    explicit ZipPackage(const QByteArray &bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    //! Whether an entry of exactly that name exists.
    bool contains(const QString &path) const;

    //! One entry read chunk by chunk.
    class Entry
    {
    public:
        ~Entry();
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;

        //! Appends up to 64 KiB to `chunk`; false once the entry is read
        //! whole. Fails past the cap, past the archive's budget and for a
        //! damaged entry (its checksum is known only at the end).
        bool read(QByteArray &chunk);

        //! Inflates up to `length` bytes into `data`: how many, 0 once the
        //! entry is read whole. Fails as read() does.
        qint64 read(char *data, qint64 length);

        //! The size the archive states for the entry, already held to the
        //! cap and the budget; 0 when none is stated. Only a hint.
        qint64 statedSize() const { return _stated; }

    private:
        friend class ZipPackage;
        Entry(ZipPackage &package, QString path, ZipLibrary::File *file, qint64 cap, qint64 stated);

        ZipPackage &_package;
        QString _path;
        ZipLibrary::File *_file;
        qint64 _cap;
        qint64 _stated;
        qint64 _total = 0;
    };

    //! The entry of that name, or null when there is none.
    std::unique_ptr<Entry> open(const QString &path, qint64 cap);

    //! The whole inflated entry, or none when it is missing.
    std::optional<QByteArray> bytes(const QString &path, qint64 cap = partCap);

    //! The size of the archive's bytes.
    qint64 size() const { return _size; }

    //! Bytes inflated so far, over every entry read.
    qint64 inflated() const { return _inflated; }

private:
    [[noreturn]] static void fail(const QString &path, const QString &cause);

    const ZipLibrary &_library;
    ZipLibrary::Archive *_archive = nullptr;
    qint64 _size = 0;
    qint64 _budget = 0;
    qint64 _inflated = 0;
};

//! The message of every archive failure.
QString invalidWorkbookMessage();

} // namespace quorvine::office_engine
