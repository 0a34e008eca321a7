#pragma once

#include "foundation/picked_file.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::foundation {

//! One file of a proof archive: how to fetch it, and the stem to name it by
//! (none: its own name after its position).
struct ProofArchiveItem
{
    std::function<QCoro::Task<PickedFile>()> load;
    std::optional<QString> stem;
};

//! One entry of a stored zip archive.
struct ZipEntry
{
    QString name;
    QByteArray bytes;
};

//! The names the entries of a proof archive get, in order: "01-<name>"
//! without a stem, else `previewFilename` of the file's name with the stem,
//! made safe (a name with nothing left is the number and the extension) and
//! unique ignoring letter case ("a.png", "a-2.png", …), each within 255 bytes.
QStringList proofArchiveEntryNames(const QList<QString> &fileNames, const QList<std::optional<QString>> &stems);

//! A zip archive of `entries`, stored without compression, names in UTF-8,
//! `modified` as every entry's time. The entries' bytes are released as they
//! are copied in, so the archive and its sources never exist twice. Throws
//! `ArgumentFailure` past the limits of a zip without its 64-bit extension.
QByteArray packStoredZip(QList<ZipEntry> entries, const QDateTime &modified);

//! Loads the items one after the other and packs them into one zip archive
//! named `archiveFilename(name)`; the packing runs in a worker. Answers none
//! as soon as `stillWanted` is false before or after a load (or after the
//! packing). The first failing load fails the whole archive.
QCoro::Task<std::optional<PickedFile>> previewArchive(QList<ProofArchiveItem> items,
                                                      std::function<bool()> stillWanted,
                                                      std::optional<QString> name = std::nullopt);

} // namespace quorvine::foundation
