#pragma once

#include <QByteArrayView>

namespace quorvine::office_engine {

//! Random access to a container held whole in memory. Offsets and lengths are
//! unsigned 64-bit, so a sector number times a sector size never wraps.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    virtual quint64 size() const = 0;
    //! A read-only view of [offset, offset + length), valid as long as the
    //! source lives; fails with a RangeFailure outside the source.
    virtual QByteArrayView view(quint64 offset, quint64 length) const = 0;
};

} // namespace quorvine::office_engine
