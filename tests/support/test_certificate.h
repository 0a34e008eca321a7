#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>

namespace quorvine::testing {

//! A throw-away self-signed certificate for "localhost" and 127.0.0.1, made
//! once per test process by the openssl command line tool in a temporary
//! folder that is removed at once. Only the PEM texts are kept in memory.
class TestCertificate
{
public:
    //! The process-wide certificate; fails the process when openssl is missing.
    static const TestCertificate &shared();

    QSslCertificate certificate() const;
    QSslKey key() const;
    const QByteArray &certificatePem() const { return _certificatePem; }

private:
    TestCertificate(QByteArray certificatePem, QByteArray keyPem);

    QByteArray _certificatePem;
    QByteArray _keyPem;
};

} // namespace quorvine::testing
