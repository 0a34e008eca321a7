#pragma once

#include "office_engine/io/byte_source.h"

#include <QByteArray>

namespace quorvine::office_engine {

//! A ByteSource over one byte array, shared with the caller and never copied.
class MemoryByteSource : public ByteSource
{
public:
    explicit MemoryByteSource(QByteArray bytes);

    quint64 size() const override;
    QByteArrayView view(quint64 offset, quint64 length) const override;

    const QByteArray &bytes() const { return _bytes; }

private:
    void _checkRange(quint64 offset, quint64 length) const;

    QByteArray _bytes;
};

} // namespace quorvine::office_engine
