#pragma once

#include <QByteArrayView>

namespace quorvine::foundation {

//! Service replies and events nest far less than this. Deeper ones are refused
//! before parsing: parsing, copying or growing an ordered object recurses once
//! per level, so a deep enough value overflows the stack.
inline constexpr int deepestServiceJson = 512;

//! Whether no array or object in `bytes` lies deeper than `bound`, counted
//! outside strings in one pass, without parsing.
bool jsonNestedWithin(QByteArrayView bytes, int bound = deepestServiceJson);

} // namespace quorvine::foundation
