/*
 * Reads little-endian integers and byte runs from a borrowed view, moving one shared position
 * forward as it goes. Each read, skip or seek compares its need with what is left before it
 * touches the data, and throws a RangeFailure when that falls short. The position may equal the
 * length, which is the end of the data, but never exceeds it; the subtractions from the length
 * rely on this.
 */
#include "office_engine/io/byte_cursor.h"

#include "foundation/failure.h"

#include <QtEndian>

namespace quorvine::office_engine {

using foundation::RangeFailure;

ByteCursor::ByteCursor(QByteArrayView bytes)
    : _bytes(bytes)
{
}

quint8 ByteCursor::u8()
{
    if (_position >= length())
        throw RangeFailure(QStringLiteral("u8 past end at %1").arg(_position));
    return quint8(_bytes[qsizetype(_position++)]);
}

// The position never passes the length, so when any byte of a read is
// missing, the first missing index is the length itself.
quint16 ByteCursor::u16le()
{
    if (length() - _position < 2)
        _failIndex(length());
    const auto value = qFromLittleEndian<quint16>(_bytes.data() + _position);
    _position += 2;
    return value;
}

quint32 ByteCursor::u32le()
{
    if (length() - _position < 4)
        _failIndex(length());
    const auto value = qFromLittleEndian<quint32>(_bytes.data() + _position);
    _position += 4;
    return value;
}

quint64 ByteCursor::u64le()
{
    // The low half is stored first, so the two reads must stay in this order: halves 1 and 2 give
    // 0x200000001. With four to seven bytes left, the position has already moved by four when the
    // second read throws.
    const quint64 low = u32le();
    const quint64 high = u32le();
    return low | high << 32;
}

QByteArrayView ByteCursor::bytes(quint64 count)
{
    // Comparing with the remainder avoids position + count, which could wrap for a huge count.
    if (count > length() - _position)
        throw RangeFailure(QStringLiteral("bytes(%1) past end at %2 (len=%3)").arg(count).arg(_position).arg(length()));
    const QByteArrayView view = _bytes.sliced(qsizetype(_position), qsizetype(count));
    _position += count;
    return view;
}

QByteArray ByteCursor::copyBytes(quint64 count)
{
    return bytes(count).toByteArray();
}

void ByteCursor::skip(quint64 count)
{
    if (count > length() - _position)
        throw RangeFailure(QStringLiteral("seek out of range: %1").arg(
            count > ~quint64(0) - _position ? QStringLiteral("%1+%2").arg(_position).arg(count)
                                             : QString::number(_position + count)));
    _position += count;
}

void ByteCursor::seek(quint64 position)
{
    if (position > length())
        throw RangeFailure(QStringLiteral("seek out of range: %1").arg(position));
    _position = position;
}

void ByteCursor::_failIndex(quint64 index) const
{
    throw RangeFailure(QStringLiteral("Index out of range: index %1, length %2").arg(index).arg(length()));
}

} // namespace quorvine::office_engine
