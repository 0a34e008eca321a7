#pragma once

// Shared by the workspace frame tests and its gallery page: a signed-in
// operator's snapshot, a desktop appearance the test sets, and the shell on a
// window with a toast layer.

#include "app/theme/local_theme_preferences.h"
#include "app/theme/system_appearance.h"
#include "app/theme/theme_controller.h"
#include "app/workspace/workspace_shell.h"
#include "authorization/access_snapshot.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/json.h"

#include "support/gated_preferences.h"
#include "support/memory_preferences.h"

#include <QStringList>
#include <QWidget>

#include <memory>

namespace quorvine::testing {

//! The `/me/context` of an operator; tests change fields before reading it.
inline foundation::Json operatorContext()
{
    foundation::Json context = foundation::Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "3";
    context["nickname"] = "林晓";
    context["tenant_name"] = "示例公司";
    context["staff_no"] = "QV-0042";
    context["gender"] = "FEMALE";
    context["tenant_logo_url"] = "";
    context["administrator"] = true;
    context["permissions"] = foundation::Json::array();
    foundation::Json assignments = foundation::Json::array();
    assignments.push_back({{"department_name", "财务部"}, {"position_name", "主管"}});
    assignments.push_back({{"department_name", "运营中心"}});
    context["assignments"] = assignments;
    foundation::Json roles = foundation::Json::array();
    roles.push_back({{"id", "11"}, {"role_name", "合伙人"}});
    roles.push_back({{"id", "12"}, {"role_name", "区域负责人"}});
    roles.push_back({{"id", "13"}, {"role_name", "审核员"}});
    context["sidebar_roles"] = roles;
    return context;
}

inline authorization::AccessSnapshot snapshotOf(const foundation::Json &context)
{
    return authorization::AccessSnapshot::fromJson(context, foundation::Json::array());
}

//! The desktop's preference, set by the test.
class FixedAppearance : public app::SystemAppearance
{
public:
    bool prefersDark() const override { return _dark; }
    void setDark(bool dark)
    {
        _dark = dark;
        emit changed();
    }

private:
    bool _dark = false;
};

//! A shell on its own window, with the theme stored in memory.
struct ShellRig
{
    static QString themeKey() { return QStringLiteral("quorvine.v2.theme.prod.light"); }

    explicit ShellRig(QString mailUrl = QStringLiteral("https://mail.example/login"))
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        shell = new app::WorkspaceShell(theme, system, std::move(mailUrl), window.get());
        shell->setGeometry(window->rect());
        host = new foundation::AppToastHost(window.get());
        QObject::connect(host, &foundation::AppToastHost::toastShown, host,
                         [this](const QString &message, const QString &type) { toasts.append(type + ':' + message); });
    }

    MemoryPreferences memory;
    GatedPreferences gated{memory};
    app::LocalThemePreferences preferences{gated, QStringLiteral("prod")};
    app::ThemeController theme{preferences};
    FixedAppearance system;
    std::unique_ptr<QWidget> window;
    app::WorkspaceShell *shell = nullptr;
    foundation::AppToastHost *host = nullptr;
    QStringList toasts;
};

} // namespace quorvine::testing
