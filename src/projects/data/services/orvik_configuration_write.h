#pragma once

#include "foundation/admin_action_guard.h"
#include "foundation/admin_password.h"
#include "foundation/json.h"

#include <QCoroTask>
#include <QString>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::projects {

//! The texts of the configuration writes: "管理员密码格式无效" for a password
//! that is not six ASCII digits, "修改未完成，请刷新后再操作" (with the HTTP
//! status of the failure it replaces) for a failure that echoes the digits or
//! names the password field.
foundation::AdminActionTexts orvikConfigurationAdminTexts();

//! The one road of every change of a configuration or a price: POST `path`
//! with {"configuration": `configuration`, "admin_password": the digits},
//! through the shared administrator-action guard. The reply's data is not
//! read; `client` must outlive the call only until the request is sent.
QCoro::Task<> writeOrvikConfiguration(foundation::HttpApiClient &client, QString path,
                                      foundation::Json configuration, foundation::AdminPassword password);

} // namespace quorvine::projects
