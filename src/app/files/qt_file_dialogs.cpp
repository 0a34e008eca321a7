/*
 * Shows the open and save dialogs and hands the chosen paths to a waiting coroutine. `openFiles`
 * and `saveFile` each configure a new dialog and await `run`, which opens it, turns its closing
 * into a result and has it deleted. Cancelling is no error: it comes back as an empty list or as
 * no value.
 */
#include "app/files/qt_file_dialogs.h"

#include "foundation/async/async_completion.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace quorvine::app {

FileDialogs::~FileDialogs() = default;

QtFileDialogs::QtFileDialogs(QWidget *window)
    : _window(window)
{
}

QCoro::Task<QStringList> QtFileDialogs::run(QFileDialog *dialog)
{
    foundation::AsyncCompletion<QStringList> closed;
    // The paths are read while the dialog still exists; its deletion is only queued afterwards.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, closed](int result) mutable {
        if (!closed.isCompleted())
            closed.complete(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        dialog->deleteLater();
    });
    // Covers a dialog deleted with its window before it finished, which would otherwise leave the
    // caller waiting forever. It also fires after a normal close, where the check keeps the first
    // result.
    QObject::connect(dialog, &QObject::destroyed, [closed]() mutable {
        if (!closed.isCompleted())
            closed.complete(QStringList());
    });
    dialog->open();
    QStringList paths = co_await closed.wait();
    co_return paths;
}

QCoro::Task<QStringList> QtFileDialogs::openFiles(FileTypeGroup group, bool multiple)
{
    auto *dialog = new QFileDialog(_window.data());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(group.nameFilter());
    QStringList paths = co_await run(dialog);
    // Holds a single pick to one path, whatever the dialog reports.
    if (!multiple && paths.size() > 1)
        paths = paths.mid(0, 1);
    co_return paths;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(QString suggestedName, FileTypeGroup group)
{
    auto *dialog = new QFileDialog(_window.data());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(group.nameFilter());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    dialog->setDirectory(folder.isEmpty() ? QDir::homePath() : folder);
    // A name typed without an extension gets the first one: "report" becomes "report.xlsx" for a
    // group starting with "xlsx".
    if (!group.extensions.isEmpty())
        dialog->setDefaultSuffix(group.extensions.first());
    dialog->selectFile(suggestedName);
    const QStringList paths = co_await run(dialog);
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return paths.first();
}

} // namespace quorvine::app
