#pragma once

#include <QByteArray>
#include <QString>

namespace quorvine::foundation {

//! A file held in memory: picked from disk or downloaded, and passed around
//! whole by uploads, previews and saves.
struct PickedFile
{
    QString name; //!< the file name without folders
    QByteArray bytes;

    friend bool operator==(const PickedFile &, const PickedFile &) = default;
};

} // namespace quorvine::foundation
