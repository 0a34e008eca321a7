#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>

namespace quorvine::foundation {

//! A request to `url` that neither sends nor keeps cookies, never reads or
//! fills a cache, follows redirects only as `redirects` allows and gives up
//! after `transferTimeout` without progress (zero: never). Non-empty
//! `trustedCertificates` are trusted next to the system's authorities.
QNetworkRequest statelessRequest(const QUrl &url, QNetworkRequest::RedirectPolicy redirects,
                                 std::chrono::milliseconds transferTimeout,
                                 const QList<QSslCertificate> &trustedCertificates);

} // namespace quorvine::foundation
