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

} // namespace quorvine::foundation
