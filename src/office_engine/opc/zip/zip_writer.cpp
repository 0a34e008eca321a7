/*
 * Passes the entries to the zip module's write operation and returns the finished archive, or
 * throws the module's cause as a StateFailure.
 */
#include "office_engine/opc/zip/zip_writer.h"

#include "foundation/failure.h"
#include "office_engine/opc/zip/zip_library.h"

namespace quorvine::office_engine {

QByteArray zipEntries(QList<ZipEntry> entries, ZipMethod method)
{
    const ZipLibrary &library = ZipLibrary::get();
    QByteArray archive;
    QString failure;
    if (!library.write(&entries, method == ZipMethod::store, &archive, &failure))
        throw foundation::StateFailure(failure);
    return archive;
}

} // namespace quorvine::office_engine
