/*
 * Generates a key and a certificate with the openssl tool on first use and hands them out from
 * memory afterwards. The command writes two PEM files into a temporary folder, both are read back,
 * and the Qt objects are built from those texts on request. Any failure on the way prints a reason
 * and aborts the process, so callers have no error to handle.
 */
#include "support/test_certificate.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace quorvine::testing {

namespace {

[[noreturn]] void giveUp(const char *why)
{
    std::fprintf(stderr, "TestCertificate: %s\n", why);
    std::abort();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        giveUp("cannot read the generated PEM file");
    return file.readAll();
}

} // namespace

const TestCertificate &TestCertificate::shared()
{
    // A function-local static runs the lambda once, even if several threads ask first at the same
    // time; later calls reuse the result.
    static const TestCertificate generated = [] {
        QTemporaryDir folder;
        if (!folder.isValid())
            giveUp("cannot create a temporary folder");
        const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
        const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"),
                       certificatePath, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
        // waitForFinished also returns false when the program could not start, so a missing tool
        // ends here as well as a timeout, a crash or a non-zero exit code.
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
            giveUp("openssl could not generate the certificate (is the openssl package installed?)");
        // Both files must be read before the lambda returns, because the folder is deleted with
        // it.
        return TestCertificate(readAll(certificatePath), readAll(keyPath));
    }();
    return generated;
}

TestCertificate::TestCertificate(QByteArray certificatePem, QByteArray keyPem)
    : _certificatePem(std::move(certificatePem))
    , _keyPem(std::move(keyPem))
{
}

QSslCertificate TestCertificate::certificate() const
{
    return QSslCertificate(_certificatePem, QSsl::Pem);
}

QSslKey TestCertificate::key() const
{
    // The algorithm has to match the "ec" key requested on the command line, or the key comes back
    // null.
    return QSslKey(_keyPem, QSsl::Ec, QSsl::Pem);
}

} // namespace quorvine::testing
