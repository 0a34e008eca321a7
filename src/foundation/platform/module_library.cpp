#include "foundation/platform/module_library.h"

#include "foundation/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace quorvine::foundation {

namespace {

//! The folder of the library this code is linked into.
QString ownFolder()
{
#if defined(Q_OS_UNIX)
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&resolveModuleEntry), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QCoreApplication::applicationDirPath();
}

} // namespace

QFunctionPointer resolveModuleEntry(const char *name, const char *entry, QString *error)
{
    QLibrary library(QDir(ownFolder()).filePath(QString::fromLatin1(name)));
    // Nothing unloads the module: QLibrary's destructor leaves it loaded.
    const QFunctionPointer resolved = library.resolve(entry);
    if (!resolved && error)
        *error = library.errorString();
    return resolved;
}

void warnModuleUnavailable(const char *what, const QString &error)
{
    qCWarning(lcFoundation).noquote() << what << "unavailable:" << error;
}

} // namespace quorvine::foundation
