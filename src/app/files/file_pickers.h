#pragma once

#include "app/files/file_dialogs.h"
#include "foundation/picked_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::app {

//! Limits of one pick. Every size is checked before anything is read, and a
//! read never takes more than the limit and one byte.
struct PickLimits
{
    qint64 maxBytes = 0;   //!< per file
    qint64 maxTotal = 0;   //!< over the selection; 0: only the per-file limit
    QString tooLarge;      //!< the `ApiFailure` message when a limit is passed
    qsizetype maxFiles = 0; //!< files in one selection; 0: any number
    QString tooMany{};     //!< the `ApiFailure` message past `maxFiles`
};

//! The files chosen in the open dialog for `group`, read in a worker; empty
//! when cancelled. Anything but a regular file fails with "无法读取所选文件".
QCoro::Task<QList<foundation::PickedFile>> pickFiles(FileDialogs *dialogs, FileTypeGroup group, bool multiple,
                                                     PickLimits limits);
//! The same reading for paths already chosen.
QList<foundation::PickedFile> readPickedFiles(const QStringList &paths, const PickLimits &limits);

//! The pickers the screens receive as callbacks.
QCoro::Task<std::optional<foundation::PickedFile>> pickLocalAvatar(FileDialogs *dialogs);
QCoro::Task<std::optional<foundation::PickedFile>> pickFinanceIcon(FileDialogs *dialogs);
QCoro::Task<std::optional<foundation::PickedFile>> pickTenantLogo(FileDialogs *dialogs);
QCoro::Task<QList<foundation::PickedFile>> pickFinanceAttachments(FileDialogs *dialogs);
QCoro::Task<std::optional<foundation::PickedFile>> pickPaymentCredential(FileDialogs *dialogs);
QCoro::Task<QList<foundation::PickedFile>> pickFinanceImportFiles(FileDialogs *dialogs);

//! The MIME type `saveAppFile` knows for the extension of `name`, or empty.
QString saveMimeType(const QString &name);

//! Offers the save dialog with the safe form of `name` and writes `bytes`
//! through `QSaveFile` to exactly the chosen path. True when saved, false when
//! cancelled; "暂不支持保存该文件格式" before any dialog for an unknown
//! extension, "文件保存失败，请重试" when the write fails.
QCoro::Task<bool> saveAppFile(FileDialogs *dialogs, QString name, QByteArray bytes);

} // namespace quorvine::app
