// Opens any input as a compound file, walks the root's children, reads up to
// 16 of their streams and extracts the embedded invoice. Every failure must be
// one of the readers' own; anything else (a crash, a sanitizer report, an
// allocation beyond the limit) is a finding.
#include "foundation/failure.h"
#include "office_engine/opc/ole/cfbf_file.h"
#include "office_engine/opc/ole/embedded_invoice.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace quorvine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const office_engine::CfbfFile file = office_engine::CfbfFile::fromBytes(bytes);
        int read = 0;
        for (const office_engine::CfbfDirectoryEntry &child : file.childrenOf(file.root())) {
            if (child.type != office_engine::CfbfObjectType::stream || read == 16)
                continue;
            ++read;
            try {
                file.readEntry(child);
            } catch (const foundation::Failure &) {
            }
        }
    } catch (const foundation::Failure &) {
    }
    try {
        office_engine::embeddedInvoice(QStringLiteral("xl/embeddings/oleObject1.bin"), bytes);
    } catch (const foundation::Failure &) {
    }
    return 0;
}
