#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quorvine::foundation {

//! The address the service gave, when it is one the console may fetch: an
//! absolute https URL with a host and without user information. Anything else
//! (relative, http, file, data, credentials in the URL, unparsable) is none.
std::optional<QUrl> safeDownloadUrl(const QString &address);
std::optional<QUrl> safeDownloadUrl(const QUrl &url);

} // namespace quorvine::foundation
