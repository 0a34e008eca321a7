#pragma once

#include <QtGlobal>

#include <array>

namespace quorvine::office_engine {

class ByteSource;

//! The 512-byte header of a compound file.
struct CfbfHeader
{
    static constexpr int headerDifatLength = 109;

    quint16 sectorShift = 0;
    quint16 miniSectorShift = 0;
    quint32 fatSectorCount = 0;
    quint32 firstDirectorySector = 0;
    //! Streams below this size live in the mini stream; a stored 0 reads as 4096.
    quint32 miniStreamCutoff = 0;
    quint32 firstMiniFatSector = 0;
    quint32 miniFatSectorCount = 0;
    quint32 firstDifatSector = 0;
    std::array<quint32, headerDifatLength> difat{};

    //! 512 or 4096: parse accepts no other shift.
    quint64 sectorSize() const { return quint64(1) << sectorShift; }
    //! The mini sector shift has no rule of its own; from 64 on the size is 0,
    //! and every mini-stream read then fails.
    quint64 miniSectorSize() const { return miniSectorShift >= 64 ? 0 : quint64(1) << miniSectorShift; }

    static CfbfHeader parse(const ByteSource &source);
};

} // namespace quorvine::office_engine
