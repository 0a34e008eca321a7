#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvine::foundation {

//! Libraries that only some screens need (and that bring large libraries of
//! their own) are modules beside the console's library, loaded the first time
//! they are needed, never at start. Resolves `entry` in the module `name` (a
//! file name without prefix or suffix); null, with the loader's reason in
//! `error`, when it cannot. A loaded module stays for the rest of the process.
QFunctionPointer resolveModuleEntry(const char *name, const char *entry, QString *error);

//! Logs that `what` is unavailable, and why.
void warnModuleUnavailable(const char *what, const QString &error);

//! The function table a module's entry answers, for a `Library` that names
//! its module (`libraryName`), its entry (`entryName`) and the entry's type
//! (`Entry`); null, with a warning naming `what`, when the module cannot be
//! loaded.
template <typename Library>
const Library *loadModuleLibrary(const char *what)
{
    QString error;
    const auto entry = reinterpret_cast<typename Library::Entry>(
        resolveModuleEntry(Library::libraryName, Library::entryName, &error));
    if (!entry) {
        warnModuleUnavailable(what, error);
        return nullptr;
    }
    return entry();
}

} // namespace quorvine::foundation
