/*
 * Serves ranges of one in-memory byte array as views without copying, after checking each range
 * against the array's size.
 */
#include "office_engine/io/memory_byte_source.h"

#include "foundation/failure.h"

namespace quorvine::office_engine {

MemoryByteSource::MemoryByteSource(QByteArray bytes)
    : _bytes(std::move(bytes))
{
}

quint64 MemoryByteSource::size() const
{
    return quint64(_bytes.size());
}

QByteArrayView MemoryByteSource::view(quint64 offset, quint64 length) const
{
    _checkRange(offset, length);
    return QByteArrayView(_bytes.constData() + offset, qsizetype(length));
}

void MemoryByteSource::_checkRange(quint64 offset, quint64 length) const
{
    // Written so that neither side can overflow: offset + length might.
    const quint64 total = size();
    // The first test keeps total - offset from wrapping. With 100 bytes, offset 90 takes a length
    // of 10 but not 11, and offset 100 still takes length 0.
    if (offset <= total && length <= total - offset)
        return;
    throw foundation::RangeFailure(QStringLiteral("ByteSource read out of range: offset=%1 length=%2 size=%3")
                                       .arg(offset)
                                       .arg(length)
                                       .arg(total));
}

} // namespace quorvine::office_engine
