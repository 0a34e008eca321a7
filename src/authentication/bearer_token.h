#pragma once

#include <QString>

namespace quorvine::authentication {

//! A bearer token the console accepts: not empty and free of white space.
bool isWellFormedBearerToken(const QString &token);

} // namespace quorvine::authentication
