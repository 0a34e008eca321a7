/*
 * Puts the update messages in front of the operator: one coroutine awaits the dialog and passes
 * its answer on, the other reads the running version and announces it in a toast. Context and
 * service arrive as QPointer, since either may be deleted while a coroutine is suspended; the
 * context is therefore tested again after each await, before a toast uses it.
 */
#include "app/updates/client_update_prompts.h"

#include "app/updates/client_update_dialog.h"
#include "app/updates/native_client_update_service.h"
#include "foundation/components/feedback/app_toast.h"

namespace quorvine::app {

QCoro::Task<std::optional<ClientUpdateChoice>> promptClientUpdate(QPointer<QWidget> context, QString version,
                                                                  QString currentVersion)
{
    if (!context)
        co_return std::nullopt;
    auto asking = showClientUpdateDialog(context, std::move(version), std::move(currentVersion));
    const std::optional<ClientUpdateChoice> choice = co_await std::move(asking);
    if (choice == ClientUpdateChoice::Install && context) {
        try {
            foundation::AppToast::info(context, QStringLiteral("正在准备更新，完成后将自动重启"));
        } catch (const std::exception &) {
            // No toast host above the context: the choice still counts.
        }
    }
    co_return choice;
}

QCoro::Task<> announceClientUpdate(QPointer<QWidget> context, QPointer<NativeClientUpdateService> service)
{
    if (!service)
        co_return;
    QString version;
    try {
        version = co_await service->readCurrentVersion();
    } catch (...) {
        // Without a version there is nothing to announce, so every failure of the read ends here.
        co_return;
    }
    if (!context)
        co_return;
    try {
        foundation::AppToast::show(context, QStringLiteral("已更新至 ") + version + QStringLiteral(" 版本"),
                                   std::chrono::seconds(4), QStringLiteral("info"));
    } catch (const std::exception &) {
    }
}

} // namespace quorvine::app
