#pragma once

#include "foundation/failure.h"

namespace quorvine::foundation {

//! A download of a service-given address did not yield its bytes.
class DownloadFailure : public Failure
{
public:
    enum class Reason {
        UnsafeAddress, //!< not an address `safeDownloadUrl` accepts, or a redirect to one
        TooManyRedirects,
        TooLarge,      //!< over the byte cap, by Content-Length or while reading
        TimedOut,      //!< no headers in time, or the body stalled
        Status,        //!< an HTTP status other than 2xx
        Network,
        Cancelled,
    };

    DownloadFailure(Reason reason, int status = 0);

    Reason reason() const { return _reason; }
    //! The HTTP status for `Reason::Status`, else 0.
    int status() const { return _status; }

private:
    Reason _reason;
    int _status;
};

} // namespace quorvine::foundation
