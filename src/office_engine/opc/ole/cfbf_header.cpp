#include "office_engine/opc/ole/cfbf_header.h"

#include "office_engine/io/byte_cursor.h"
#include "office_engine/io/byte_source.h"
#include "office_engine/opc/ole/cfbf_exception.h"

namespace quorvine::office_engine {

namespace {

constexpr quint8 signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr quint16 littleEndianMark = 0xFFFE;

} // namespace

CfbfHeader CfbfHeader::parse(const ByteSource &source)
{
    if (source.size() < 512)
        throw CfbfException(QStringLiteral("CFBF header is shorter than 512 bytes"));
    ByteCursor cursor(source.view(0, 512));
    for (const quint8 expected : signature) {
        if (cursor.u8() != expected)
            throw CfbfException(QStringLiteral("Invalid CFBF signature"));
    }
    cursor.skip(16); // class id
    cursor.u16le();  // minor version: no rule
    cursor.u16le();  // major version: either shift is accepted with any version
    const quint16 byteOrder = cursor.u16le();
    if (byteOrder != littleEndianMark)
        throw CfbfException(QStringLiteral("Unsupported CFBF byte order 0x%1").arg(byteOrder, 0, 16));

    CfbfHeader header;
    header.sectorShift = cursor.u16le();
    header.miniSectorShift = cursor.u16le();
    cursor.skip(6);
    cursor.u32le(); // directory sector count: unused
    header.fatSectorCount = cursor.u32le();
    header.firstDirectorySector = cursor.u32le();
    cursor.u32le(); // transaction signature
    header.miniStreamCutoff = cursor.u32le();
    header.firstMiniFatSector = cursor.u32le();
    header.miniFatSectorCount = cursor.u32le();
    header.firstDifatSector = cursor.u32le();
    cursor.u32le(); // DIFAT sector count: the chain itself decides
    for (quint32 &entry : header.difat)
        entry = cursor.u32le();

    // Tested only after the whole header was read, so a wrong byte order is
    // reported before a wrong shift.
    if (header.sectorShift != 9 && header.sectorShift != 12)
        throw CfbfException(QStringLiteral("Unsupported sector shift %1").arg(header.sectorShift));
    if (header.miniStreamCutoff == 0)
        header.miniStreamCutoff = 4096;
    return header;
}

} // namespace quorvine::office_engine
