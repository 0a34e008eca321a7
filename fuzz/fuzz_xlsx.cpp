// Reads any input as a workbook: the archive, its parts, the sheet and every
// embedded proof the sheet points at.
#include "foundation/failure.h"
#include "office_engine/sheet/xlsx_reader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace quorvine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        office_engine::readXlsx(bytes, [](const QString &text) { return text == QStringLiteral("票据"); }, 10001);
    } catch (const foundation::Failure &) {
    }
    return 0;
}
