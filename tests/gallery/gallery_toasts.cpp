/*
 * Shows toasts of three types, and the error type with both a short and a long message. Each
 * sample is a new window with a toast host as its child, so deleting the window also frees the
 * host.
 */
#include "gallery_registry.h"

#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/app_toast_host.h"

#include <chrono>

using namespace quorvine::foundation;
using namespace std::chrono_literals;

namespace {

QWidget *toastWindow(const QString &type, const QString &message)
{
    auto *window = new QWidget;
    // The size is the same for all messages, so the long one has to find its room within it.
    window->setFixedSize(640, 220);
    auto *host = new AppToastHost(window);
    // The toast is requested while the sample is being built, before the window is returned.
    host->showToast(message, type, 2s);
    return window;
}

} // namespace

QUORVINE_GALLERY_PAGE(toasts)
{
    page.add(QStringLiteral("app-toast-info"), QStringLiteral("short"),
             [] { return toastWindow(QStringLiteral("info"), QStringLiteral("已更新至 2.9.19 版本")); });
    page.add(QStringLiteral("app-toast-success"), QStringLiteral("short"),
             [] { return toastWindow(QStringLiteral("success"), QStringLiteral("个人资料已保存")); });
    page.add(QStringLiteral("app-toast-error"), QStringLiteral("short"),
             [] { return toastWindow(QStringLiteral("error"), QStringLiteral("请联系管理员")); });
    page.add(QStringLiteral("app-toast-error"), QStringLiteral("long"), [] {
        return toastWindow(QStringLiteral("error"),
                           QStringLiteral("保存失败：当前账号没有修改该企业资料的权限，请联系企业管理员为你分配"
                                          "“企业管理”模块的编辑权限后再试一次。"));
    });
}
