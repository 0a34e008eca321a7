#pragma once

#include <QString>

#include <optional>

namespace quorvine::app {

//! The fallback avatar for a gender: the male picture for exactly "MALE",
//! the female one for anything else or none.
QString accountAvatarAsset(const std::optional<QString> &gender);

} // namespace quorvine::app
