#pragma once

#include <QString>

namespace quorvine::app {

//! The compiled description of the client: which product, environment and
//! version it is and which service it talks to.
struct ClientConfiguration
{
    QString productName;
    QString environment;
    QString version;
    QString apiBaseUrl;
    //! The corporate webmail login page the rail opens; empty when none is set.
    QString mailUrl = {};

    //! The service root to use: the HTTPS origin of `apiBaseUrl`, without a
    //! trailing "/". Throws a StateFailure for an unknown environment or an
    //! address that is not an HTTPS origin.
    QString resolveBaseUrl() const;
};

} // namespace quorvine::app
