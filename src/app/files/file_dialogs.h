#pragma once

#include "app/files/file_type_group.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::app {

//! The operating system's open and save dialogs, behind an interface so
//! that tests hand back files of their own.
class FileDialogs
{
public:
    virtual ~FileDialogs();

    //! The chosen paths in the dialog's order; empty when cancelled. One
    //! path at most unless `multiple`.
    virtual QCoro::Task<QStringList> openFiles(FileTypeGroup group, bool multiple) = 0;
    //! The chosen path, or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, FileTypeGroup group) = 0;
};

} // namespace quorvine::app
