#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace quorvine::office_engine {

//! A little-endian reader over a byte array it neither owns nor copies. Every
//! read past the end fails with a RangeFailure naming the position.
class ByteCursor
{
public:
    explicit ByteCursor(QByteArrayView bytes);

    quint64 position() const { return _position; }
    quint64 length() const { return quint64(_bytes.size()); }

    quint8 u8();
    quint16 u16le();
    quint32 u32le();
    quint64 u64le();
    //! The next `count` bytes as a view into the array.
    QByteArrayView bytes(quint64 count);
    QByteArray copyBytes(quint64 count);
    void skip(quint64 count);
    void seek(quint64 position);

private:
    [[noreturn]] void _failIndex(quint64 index) const;

    QByteArrayView _bytes;
    quint64 _position = 0;
};

} // namespace quorvine::office_engine
