/*
 * Awaits a change and reports its success in a toast, with the toast host looked up beforehand and
 * held weakly across the wait.
 */
#include "tenancy/ui/common/run_switch_action.h"

#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/ui/root_navigator.h"

#include <QWidget>

namespace quorvine::tenancy::detail {

QCoro::Task<> runSwitchAction(QWidget *context, std::function<QCoro::Task<bool>()> action,
                              QPointer<foundation::DisposeGuard> viewModel,
                              std::function<std::optional<QString>()> errorOf, QString message)
{
    // Read at the start: the row's own widget may be gone after the action.
    foundation::RootNavigator *navigator = foundation::dialogNavigatorOf(context, true);
    // Searches from the navigator if there is one, otherwise from the asking widget.
    const QPointer<foundation::AppToastHost> host(
        foundation::AppToastHost::of(navigator ? static_cast<const QWidget *>(navigator) : context));
    auto running = action();
    const bool done = co_await std::move(running);
    // The view model is tested before `errorOf()`, which reports no error for one that is gone.
    if (!done || !host || !viewModel || viewModel->disposed() || errorOf())
        co_return;
    // A blank message means success stays silent.
    if (message.trimmed().isEmpty())
        co_return;
    host->showToast(message, QStringLiteral("success"), switchToastDuration);
}

} // namespace quorvine::tenancy::detail
