#include "app/client_configuration.h"

#include "foundation/failure.h"

#include <QUrl>

namespace quorvine::app {

using foundation::StateFailure;

QString ClientConfiguration::resolveBaseUrl() const
{
    if (environment != QLatin1String("test") && environment != QLatin1String("prod"))
        throw StateFailure(QStringLiteral("未知客户端环境：") + environment);

    const QUrl url(apiBaseUrl, QUrl::StrictMode);
    const bool origin = url.isValid() && !url.authority().isEmpty() && !url.host().isEmpty()
        && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment()
        && (url.path().isEmpty() || url.path() == QLatin1String("/"))
        && url.scheme() == QLatin1String("https");
    if (!origin)
        throw StateFailure(QStringLiteral("API_BASE_URL 必须是 HTTPS 服务根地址"));

    // Rebuilt through QUrl so that an IPv6 host keeps its brackets and a
    // non-ASCII host arrives in its ASCII form.
    QUrl resolved;
    resolved.setScheme(url.scheme());
    resolved.setHost(url.host(QUrl::FullyEncoded), QUrl::StrictMode);
    resolved.setPort(url.port());
    return resolved.toString(QUrl::FullyEncoded);
}

} // namespace quorvine::app
