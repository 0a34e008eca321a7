#pragma once

#include <QString>

namespace quorvine::office_engine {

enum class CfbfObjectType { empty, storage, stream, root };

//! "CfbfObjectType." followed by the value name.
QString cfbfObjectTypeText(CfbfObjectType type);

//! One 128-byte entry of a compound file's directory.
struct CfbfDirectoryEntry
{
    static constexpr quint32 noEntry = 0xFFFFFFFF;

    QString name;
    CfbfObjectType type = CfbfObjectType::empty;
    quint32 leftSiblingId = noEntry;
    quint32 rightSiblingId = noEntry;
    quint32 childId = noEntry;
    //! First sector of the stream, in the FAT or in the mini FAT.
    quint32 startSector = 0;
    //! All 64 bits, also for version-3 files.
    quint64 streamSize = 0;

    friend bool operator==(const CfbfDirectoryEntry &, const CfbfDirectoryEntry &) = default;
};

} // namespace quorvine::office_engine
