#include "foundation/network/safe_download_url.h"

namespace quorvine::foundation {

std::optional<QUrl> safeDownloadUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return safeDownloadUrl(QUrl(trimmed, QUrl::StrictMode));
}

std::optional<QUrl> safeDownloadUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    QUrl safe = url;
    safe.setFragment(QString());
    return safe;
}

} // namespace quorvine::foundation
