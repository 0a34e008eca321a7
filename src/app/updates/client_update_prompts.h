#pragma once

#include "app/updates/client_update_choice.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace quorvine::app {

class NativeClientUpdateService;

//! Offers `version` in the update dialog at `context`; after the choice to
//! install, the info toast "正在准备更新，完成后将自动重启". None without a
//! context, or when the dialog was taken down without an answer.
QCoro::Task<std::optional<ClientUpdateChoice>> promptClientUpdate(QPointer<QWidget> context, QString version,
                                                                  QString currentVersion);

//! After an update restart: "已更新至 " + the running version + " 版本" for
//! 4 s at `context`. Nothing when the version cannot be read or the context
//! is gone.
QCoro::Task<> announceClientUpdate(QPointer<QWidget> context, QPointer<NativeClientUpdateService> service);

} // namespace quorvine::app
