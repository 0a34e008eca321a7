#pragma once

#include "app/files/file_dialogs.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace quorvine::app {

//! `FileDialogs` over `QFileDialog`, opened window-modal with `open()` over
//! `window` (never a nested event loop).
class QtFileDialogs : public FileDialogs
{
public:
    explicit QtFileDialogs(QWidget *window);

    QCoro::Task<QStringList> openFiles(FileTypeGroup group, bool multiple) override;
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, FileTypeGroup group) override;

private:
    //! Completes with the selected paths once the dialog closes; empty when
    //! cancelled or when the dialog went away with its window.
    static QCoro::Task<QStringList> run(QFileDialog *dialog);

    QPointer<QWidget> _window;
};

} // namespace quorvine::app
