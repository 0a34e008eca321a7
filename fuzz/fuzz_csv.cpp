// Decodes any input as a CSV file and splits it into rows.
#include "foundation/failure.h"
#include "office_engine/csv/csv_reader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace quorvine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QString text = office_engine::decodeCsv(bytes);
        office_engine::csvRows(text, 10001);
    } catch (const foundation::Failure &) {
    }
    return 0;
}
