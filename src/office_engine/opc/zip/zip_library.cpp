#include "office_engine/opc/zip/zip_library.h"

#include "foundation/failure.h"
#include "foundation/platform/module_library.h"

// Where the module's code is linked in whole (the fuzzing builds), its entry
// is used directly.
extern "C" const quorvine::office_engine::ZipLibrary *quorvine_zip_library() __attribute__((weak));

namespace quorvine::office_engine {

namespace {

const ZipLibrary *load(QString *error)
{
    if (quorvine_zip_library)
        return quorvine_zip_library();
    auto entry = reinterpret_cast<ZipLibrary::Entry>(
        foundation::resolveModuleEntry(ZipLibrary::libraryName, ZipLibrary::entryName, error));
    return entry ? entry() : nullptr;
}

} // namespace

const ZipLibrary &ZipLibrary::get()
{
    static QString error;
    static const ZipLibrary *const library = load(&error);
    if (!library)
        throw foundation::StateFailure(QStringLiteral("zip library unavailable: ") + error);
    return *library;
}

} // namespace quorvine::office_engine
