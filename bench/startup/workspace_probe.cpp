// Signed-in probe of bench_startup.sh: starts the console as the runner does,
// over a stored session against the tests' fake service (in this process),
// waits for the workspace, stays idle in it for 10 s and prints its resident
// memory in KiB, then quits.

#include "app/console_entry.h"
#include "app/quorvine_app.h"
#include "authentication/secure_session_store.h"
#include "foundation/ui/root_navigator.h"
#include "runner_host.h"
#include "support/fake_service.h"
#include "support/memory_keychain_backend.h"
#include "support/memory_preferences.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace quorvine;
using foundation::Json;
using testing::FakeService;

namespace {

// Measures the resident memory of a console that sits idle in its workspace. main scripts a fake
// HTTPS service, puts a session into an in-memory keychain and starts the console over both. A 20
// ms poll then waits for the workspace, a single-shot timer lets it idle, and the VmRSS figure
// goes to stdout. The replies and the session have to be in place before startConsole is called.
// The service lives in this process, so its memory is part of the figure.
constexpr int idleMs = 10'000;
constexpr int giveUpMs = 30'000;

// The user and tenant ids, 7 and 9, are the ones in the session that main stores; change them
// together.
Json context()
{
    Json value = Json::object();
    value["user_id"] = "7";
    value["tenant_id"] = "9";
    value["nickname"] = "周小青";
    value["phone"] = "13800000000";
    value["tenant_name"] = "青藤科技";
    value["tenant_logo_url"] = "";
    value["avatar_url"] = "";
    value["administrator"] = false;
    value["permissions"] = Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "SYSTEM_USER_MANAGEMENT.READ"});
    return value;
}

Json modules()
{
    Json list = Json::array();
    list.push_back(Json::object({{"id", "301"},
                                 {"module_code", "FINANCE_MANAGEMENT-BUSINESS_FLOW"},
                                 {"module_name", "财务收支:业务流水"}}));
    list.push_back(Json::object({{"id", "302"},
                                 {"module_code", "SYSTEM_MANAGEMENT-USER_MANAGEMENT"},
                                 {"module_name", "系统管理:用户管理"}}));
    return list;
}

//! The VmRSS line of this process, in KiB; -1 when unreadable.
long long residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For a line such as "VmRSS:   84512 kB", mid(6) drops the label, trimmed() the padding, and
    // the first piece before a space gives 84512.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Quorvine"));
    application.setOrganizationName(QStringLiteral("Tallowen"));

    FakeService service(FakeService::Transport::Https);
    service.on("GET", QStringLiteral("/api/me/context"), FakeService::envelope(context()));
    service.on("GET", QStringLiteral("/api/me/modules"), FakeService::envelope(modules()));
    service.openStream(QStringLiteral("/api/events"));

    app::ClientConfiguration configuration;
    configuration.productName = QStringLiteral("Quorvine");
    configuration.environment = QStringLiteral("test");
    configuration.version = QStringLiteral("2.9.19+1");
    configuration.apiBaseUrl = service.baseUrl();

    auto keychain = std::make_unique<testing::MemoryKeychainBackend>();
    // The key is built from the same environment and base URL as the configuration, so a change to
    // either must reach both. The insert comes before the move below, which empties this pointer.
    keychain->entries.insert(
        authentication::SecureSessionStore::sessionKeyFor(configuration.environment, service.baseUrl()),
        QStringLiteral(R"({"access_token":"t-stored","user_id":"7","tenant_id":"9"})"));
    runner::RunnerHost host(std::move(keychain), configuration.version);

    app::ConsoleOptions options;
    options.preferences = std::make_unique<testing::MemoryPreferences>();
    // The service speaks HTTPS with its own certificate, which the client is told to accept here.
    options.app.client.trustedCertificates = {service.certificatePem()};
    std::unique_ptr<app::QuorvineApp> console(app::startConsole(host, configuration, std::move(options)));

    int status = 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (!console->workspace())
            return;
        // Stopped at the first sight of the workspace, or each further tick would start another
        // idle timer.
        poll.stop();
        QTimer::singleShot(idleMs, &application, [&] {
            std::printf("%lld\n", residentKib());
            std::fflush(stdout);
            status = 0;
            QCoreApplication::quit();
        });
    });
    poll.start(20);
    // Counted from the start and never cancelled, so it spans the idle time too: with 30 s and 10
    // s, the workspace has about 20 s to open.
    QTimer::singleShot(giveUpMs, &application, [] {
        std::fprintf(stderr, "the workspace did not open\n");
        QCoreApplication::exit(1);
    });
    const int result = application.exec();
    console.reset();
    // A loop that ends with 0 before the figure was printed still yields 1, the initial status.
    return result == 0 ? status : result;
}
