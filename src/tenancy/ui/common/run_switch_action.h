#pragma once

#include "foundation/view_models/resource_view_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace quorvine::tenancy {

namespace detail {
QCoro::Task<> runSwitchAction(QWidget *context, std::function<QCoro::Task<bool>()> action,
                              QPointer<foundation::DisposeGuard> viewModel,
                              std::function<std::optional<QString>()> errorOf, QString message);
}

//! How long the success toast of a switch stays.
inline constexpr std::chrono::milliseconds switchToastDuration{800};

//! Runs the change behind a status switch and confirms it with a short
//! success toast on the main window's toast host, taken before the action
//! starts (the row that asked may be rebuilt meanwhile). The toast shows only
//! when the action gave true, `viewModel` is still alive, undisposed and
//! without error text, and the host still lives. A failure the action throws
//! reaches the caller.
template<typename T>
QCoro::Task<> runSwitchAction(QWidget *context, std::function<QCoro::Task<bool>()> action,
                              foundation::ResourceViewModel<T> *viewModel, QString message)
{
    const QPointer<foundation::ResourceViewModel<T>> guard(viewModel);
    std::function<std::optional<QString>()> errorOf = [guard]() -> std::optional<QString> {
        return guard ? guard->error() : std::nullopt;
    };
    return detail::runSwitchAction(context, std::move(action), QPointer<foundation::DisposeGuard>(viewModel),
                                   std::move(errorOf), std::move(message));
}

} // namespace quorvine::tenancy
