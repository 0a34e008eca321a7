#pragma once

#include "office_engine/opc/ole/cfbf_directory_entry.h"
#include "office_engine/opc/ole/cfbf_header.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>
#include <vector>

namespace quorvine::office_engine {

class ByteSource;

//! A compound file (OLE2 structured storage) held whole in memory, read only.
//! Header, FAT, directory and mini FAT are read by `open`; stream contents on
//! demand. Every structural fault fails with a CfbfException, a read outside
//! the source with a RangeFailure; nothing is repaired or skipped silently.
class CfbfFile
{
public:
    static constexpr quint32 endOfChain = 0xFFFFFFFE;
    static constexpr quint32 freeSector = 0xFFFFFFFF;

    //! True when the bytes begin with the compound-file signature. Never fails.
    static bool isCfbf(QByteArrayView bytes);
    //! Shares the array (no copy) and opens it.
    static CfbfFile fromBytes(QByteArray bytes);
    static CfbfFile open(std::shared_ptr<const ByteSource> source);

    const CfbfHeader &header() const { return _header; }
    const std::vector<quint32> &fat() const { return _fat; }
    const std::vector<quint32> &miniFat() const { return _miniFat; }
    //! Indexed by directory id, entries of type empty included.
    const QList<CfbfDirectoryEntry> &directory() const { return _directory; }

    //! The first entry of type root; a StateFailure when there is none.
    const CfbfDirectoryEntry &root() const;
    //! Every entry of the entry's sibling tree, each once, right subtree
    //! before left; loops and dangling ids in the tree are passed over.
    //! The children's own children are not visited.
    QList<CfbfDirectoryEntry> childrenOf(const CfbfDirectoryEntry &entry) const;
    //! A new array of exactly `streamSize` bytes. A declared size above the
    //! source's size fails before anything is allocated.
    QByteArray readEntry(const CfbfDirectoryEntry &entry) const;

private:
    CfbfFile() = default;

    QByteArray _readFatStream(quint32 startSector, quint64 size) const;
    QByteArray _readMiniStream(const CfbfDirectoryEntry &entry) const;
    void _checkStreamSize(quint64 size) const;

    std::shared_ptr<const ByteSource> _source;
    CfbfHeader _header;
    std::vector<quint32> _fat;
    std::vector<quint32> _miniFat;
    QList<CfbfDirectoryEntry> _directory;
};

} // namespace quorvine::office_engine
