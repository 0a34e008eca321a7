#pragma once

#include <QString>

namespace quorvine::office_engine {

//! Whether a URI reference names a scheme ("http:") or an authority ("//host").
bool hasSchemeOrAuthority(QStringView reference);

//! The path of a relative reference resolved against an absolute base path
//! ("/xl/workbook.xml"): merged and with dot segments removed as RFC 3986 has
//! it, query and fragment dropped, nothing decoded or encoded. A reference
//! with a scheme or an authority is the caller's to refuse first. The result
//! is only ever a lookup key inside an archive, never a file system path.
QString resolvePartPath(QStringView basePath, QStringView reference);

} // namespace quorvine::office_engine
