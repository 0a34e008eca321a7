#include "app/client_configuration.h"
#include "app/compiled_configuration.h"
#include "foundation/failure.h"

#include <QTest>

using quorvine::app::ClientConfiguration;
using quorvine::foundation::StateFailure;

namespace {

const QString notAnOrigin = QStringLiteral("API_BASE_URL 必须是 HTTPS 服务根地址");

ClientConfiguration configuration(const QString &environment, const QString &baseUrl)
{
    return ClientConfiguration{QStringLiteral("Quorvine"), environment, QStringLiteral("2.9.19+1"), baseUrl};
}

} // namespace

class ClientConfigurationTest : public QObject
{
    Q_OBJECT

private slots:
    void resolveBaseUrl_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("failure");

        auto resolves = [](const char *name, const char *environment, const char *baseUrl, const char *resolved) {
            QTest::newRow(name) << QString::fromUtf8(environment) << QString::fromUtf8(baseUrl)
                                << QString::fromUtf8(resolved) << QString();
        };
        auto fails = [](const char *name, const char *environment, const char *baseUrl, const QString &failure) {
            QTest::newRow(name) << QString::fromUtf8(environment) << QString::fromUtf8(baseUrl) << QString()
                                << failure;
        };

        resolves("origin", "prod", "https://api.example.com", "https://api.example.com");
        resolves("test environment", "test", "https://test.example.com", "https://test.example.com");
        resolves("trailing slash dropped", "prod", "https://api.example.com/", "https://api.example.com");
        resolves("explicit port kept", "prod", "https://api.example.com:8443", "https://api.example.com:8443");
        resolves("port and trailing slash", "prod", "https://api.example.com:8443/", "https://api.example.com:8443");
        resolves("host and scheme in lower case", "prod", "HTTPS://API.Example.COM", "https://api.example.com");
        resolves("IPv4 address", "test", "https://127.0.0.1:9443", "https://127.0.0.1:9443");
        resolves("IPv6 address keeps brackets", "test", "https://[::1]:9443/", "https://[::1]:9443");

        fails("http", "prod", "http://api.example.com", notAnOrigin);
        fails("other scheme", "prod", "ftp://api.example.com", notAnOrigin);
        fails("path", "prod", "https://api.example.com/api", notAnOrigin);
        fails("path with slash", "prod", "https://api.example.com/api/", notAnOrigin);
        fails("double slash path", "prod", "https://api.example.com//", notAnOrigin);
        fails("query", "prod", "https://api.example.com?tenant=1", notAnOrigin);
        fails("empty query", "prod", "https://api.example.com/?", notAnOrigin);
        fails("fragment", "prod", "https://api.example.com#top", notAnOrigin);
        fails("user information", "prod", "https://user@api.example.com", notAnOrigin);
        fails("user and password", "prod", "https://user:secret@api.example.com", notAnOrigin);
        fails("no host", "prod", "https://", notAnOrigin);
        fails("no authority", "prod", "https:api.example.com", notAnOrigin);
        fails("empty host with path", "prod", "https:///api", notAnOrigin);
        fails("no scheme", "prod", "api.example.com", notAnOrigin);
        fails("scheme-relative", "prod", "//api.example.com", notAnOrigin);
        fails("port out of range", "prod", "https://api.example.com:99999", notAnOrigin);
        fails("space in host", "prod", "https://api example.com", notAnOrigin);
        fails("empty", "prod", "", notAnOrigin);

        fails("staging", "staging", "https://api.example.com", QStringLiteral("未知客户端环境：staging"));
        fails("environment is case-sensitive", "Prod", "https://api.example.com", QStringLiteral("未知客户端环境：Prod"));
        fails("empty environment", "", "https://api.example.com", QStringLiteral("未知客户端环境："));
        fails("environment checked first", "dev", "http://api.example.com/api", QStringLiteral("未知客户端环境：dev"));
    }

    void resolveBaseUrl()
    {
        QFETCH(QString, environment);
        QFETCH(QString, baseUrl);
        QFETCH(QString, resolved);
        QFETCH(QString, failure);

        try {
            const QString answer = configuration(environment, baseUrl).resolveBaseUrl();
            QVERIFY2(failure.isEmpty(), qPrintable(answer));
            QCOMPARE(answer, resolved);
        } catch (const StateFailure &caught) {
            QCOMPARE(caught.message(), failure);
        }
    }

    // The build's own values must make a console that can start.
    void compiledConfigurationResolves()
    {
        const ClientConfiguration compiled = quorvine::app::compiledConfiguration();
        QCOMPARE(compiled.productName, QStringLiteral("Quorvine"));
        const QString resolved = compiled.resolveBaseUrl();
        QVERIFY(resolved.startsWith(QStringLiteral("https://")));
        QVERIFY(!resolved.endsWith(u'/'));
    }
};

QTEST_GUILESS_MAIN(ClientConfigurationTest)
#include "tst_client_configuration.moc"
