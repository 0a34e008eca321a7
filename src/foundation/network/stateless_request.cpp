#include "foundation/network/stateless_request.h"

#include <QSslConfiguration>

namespace quorvine::foundation {

QNetworkRequest statelessRequest(const QUrl &url, QNetworkRequest::RedirectPolicy redirects,
                                 std::chrono::milliseconds transferTimeout,
                                 const QList<QSslCertificate> &trustedCertificates)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(static_cast<int>(transferTimeout.count()));
    if (!trustedCertificates.isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(trustedCertificates);
        request.setSslConfiguration(configuration);
    }
    return request;
}

} // namespace quorvine::foundation
