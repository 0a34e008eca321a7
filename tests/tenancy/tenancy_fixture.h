#pragma once

// The organisation screens' test world: the fake service with tenancy
// routes, the real repositories over a real client, an access snapshot with
// chosen codes and flags, and a main window with a root navigator and a toast
// host whose toasts are recorded.

#include "authorization/access_snapshot.h"
#include "foundation/components/app_toast_host.h"
#include "foundation/http_api_client.h"
#include "foundation/json.h"
#include "foundation/ui/root_navigator.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/keys.h"
#include "tenancy/data/repositories/tenancy_repositories.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace quorvine::testing {

//! The operator's snapshot with exactly `codes` and the two flags.
inline authorization::AccessSnapshot tenancyAccess(const QStringList &codes, bool administrator = false,
                                                   bool superAdministrator = false)
{
    foundation::Json context = foundation::Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "9";
    context["nickname"] = "管理员";
    context["tenant_name"] = "测试公司";
    context["administrator"] = administrator;
    context["super_administrator"] = superAdministrator;
    foundation::Json permissions = foundation::Json::array();
    for (const QString &code : codes)
        permissions.push_back(code.toStdString());
    context["permissions"] = std::move(permissions);
    return authorization::AccessSnapshot::fromJson(context, foundation::Json::array());
}

//! The text under `key` of a request's JSON body.
inline QString bodyText(const RecordedRequest &request, const char *key)
{
    const foundation::Json body = request.json();
    return QString::fromStdString(body.at(key).get<std::string>());
}

//! A toast as the operator saw it.
struct SeenToast
{
    QString message;
    QString type;
};

//! Service, client and repositories of one signed-in window.
struct TenancyFixture
{
    FakeService service;
    foundation::HttpApiClient client{service.baseUrl()};
    tenancy::TenancyRepositories repositories = tenancy::TenancyRepositories::remote(client);

    //! Routes `method` `path` (below "/api") to an envelope with `data`.
    void answer(const QByteArray &method, const QString &path, const foundation::Json &data)
    {
        service.on(method, QStringLiteral("/api") + path, FakeService::envelope(data));
    }
    void answer(const QByteArray &method, const QString &path, const FakeReply &reply)
    {
        service.on(method, QStringLiteral("/api") + path, reply);
    }
};

//! The main window: a navigator over a home page and the toast host, whose
//! timers run on `scheduler`.
struct TenancyWindow
{
    explicit TenancyWindow(QSize size = QSize(1100, 760))
        : root(std::make_unique<QWidget>())
    {
        root->resize(size);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new foundation::RootNavigator(root.get());
        layout->addWidget(navigator);
        home = new QWidget;
        home->setObjectName(QStringLiteral("home"));
        navigator->setHome(home);
        toastHost = new foundation::AppToastHost(root.get(), scheduler);
        QObject::connect(toastHost, &foundation::AppToastHost::toastShown, toastHost,
                         [this](const QString &message, const QString &type) { toasts.append({message, type}); });
        root->show();
        QApplication::setActiveWindow(root.get());
        if (!QTest::qWaitForWindowExposed(root.get()))
            qWarning("window not exposed");
    }

    ~TenancyWindow()
    {
        root.reset();
        // Deferred deletions of popped routes run before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        return byKey<T>(root.get(), key);
    }

    QStringList toastTexts(const QString &type) const
    {
        QStringList texts;
        for (const SeenToast &toast : toasts) {
            if (toast.type == type)
                texts.append(toast.message);
        }
        return texts;
    }

    FakeScheduler scheduler;
    std::unique_ptr<QWidget> root;
    foundation::RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
    foundation::AppToastHost *toastHost = nullptr;
    QList<SeenToast> toasts;
};

} // namespace quorvine::testing
