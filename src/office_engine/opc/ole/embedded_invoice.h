#pragma once

#include "foundation/picked_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quorvine::office_engine {

//! The proof file held by one embedded part of a workbook: a plain PNG, JPEG or
//! PDF, or a compound file (an inserted object or package) holding one. The
//! name ends in the recognised extension, whatever the label said. A plain
//! file keeps the input array itself (shared, not copied).
//!
//! Fails with a FormatFailure carrying the operator's message, or with the
//! compound-file reader's CfbfException, RangeFailure or StateFailure.
foundation::PickedFile embeddedInvoice(const QString &partPath, const QByteArray &bytes);

//! "png", "jpg" or "pdf" for a complete file of that kind (its end marker
//! present), none otherwise.
std::optional<QString> _extension(QByteArrayView bytes);

struct NativeFile
{
    QByteArray bytes;
    std::optional<QString> label; //!< the Latin-1 file name, when it was read
};

//! The embedded file of a native-data stream ("\1Ole10Native").
NativeFile _nativeFile(const QByteArray &stream);

} // namespace quorvine::office_engine
