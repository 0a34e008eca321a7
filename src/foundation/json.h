#pragma once

#include <nlohmann/json.hpp>

namespace quorvine::foundation {

//! Every JSON value of the console keeps key order, exact 64-bit integers and
//! the difference between 1 and 1.0.
using Json = nlohmann::ordered_json;

} // namespace quorvine::foundation
