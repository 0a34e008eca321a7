/*
 * Obtains the table of zip operations from the separate module, or by a direct call where it is
 * linked in, and hands the same table to its callers.
 */
#include "office_engine/opc/zip/zip_library.h"

#include "foundation/failure.h"
#include "foundation/platform/module_library.h"

#if defined(QUORVINE_ZIP_LINKED_IN)
// The fuzzing builds link the module's code in whole and call its entry directly.
extern "C" const quorvine::office_engine::ZipLibrary *quorvine_zip_library();
#endif

namespace quorvine::office_engine {

namespace {

const ZipLibrary *load(QString *error)
{
#if defined(QUORVINE_ZIP_LINKED_IN)
    Q_UNUSED(error);
    return quorvine_zip_library();
#else
    auto entry = reinterpret_cast<ZipLibrary::Entry>(
        foundation::resolveModuleEntry(ZipLibrary::libraryName, ZipLibrary::entryName, error));
    return entry ? entry() : nullptr;
#endif
}

} // namespace

const ZipLibrary &ZipLibrary::get()
{
    // Both statics are set once, so a null result is remembered: later calls throw again with the
    // first cause instead of retrying the load.
    static QString error;
    static const ZipLibrary *const library = load(&error);
    if (!library)
        throw foundation::StateFailure(QStringLiteral("zip library unavailable: ") + error);
    return *library;
}

} // namespace quorvine::office_engine
