#pragma once

#include <QMetaType>

namespace quorvine::app {

//! The operator's answer to an offered client version.
enum class ClientUpdateChoice {
    Install, //!< update and restart now
    Skip,    //!< never offer this version again
    Later,   //!< ask again at the next start of the program
};

} // namespace quorvine::app

Q_DECLARE_METATYPE(quorvine::app::ClientUpdateChoice)
