#pragma once

#include <QString>

#include <optional>

namespace quorvine::foundation {

//! A stem that is safe as the start of a file name on the operators' file
//! systems, given the `suffix` that will follow it: trimmed, with the
//! characters Windows forbids and control characters replaced by "_",
//! without leading or trailing dots and spaces, never a reserved device
//! name, and cut (between characters) so that stem and suffix fit into 255
//! bytes of UTF-8. May be empty.
QString safeStem(const std::optional<QString> &stem, const QString &suffix);

//! The name to save a single downloaded file under: `fileName` unchanged
//! without a stem; else the safe stem with the file's extension, preceded by
//! the safe `title` and "-" when there is one.
QString previewFilename(const QString &fileName, const std::optional<QString> &stem,
                        const std::optional<QString> &title = std::nullopt);

//! The file name of a proof archive: the safe form of `name` (a final ".zip"
//! dropped) followed by ".zip", or "全部凭证.zip".
QString archiveFilename(const std::optional<QString> &name);

//! The final "." and ASCII letters or digits of `name` (".pdf"), or empty.
QString fileExtension(const QString &name);
//! The part of `name` after its last "/" or "\".
QString baseFileName(const QString &name);
//! `name` reduced to a name that stays inside any folder it is saved to: its
//! base name with a safe stem and its own extension. An empty stem becomes
//! `fallbackStem`; when that is empty too, the answer is empty.
QString safeFileName(const QString &name, const QString &fallbackStem);

} // namespace quorvine::foundation
