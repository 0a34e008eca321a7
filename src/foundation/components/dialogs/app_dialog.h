#pragma once

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QMargins>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

namespace quorvine::foundation {

class RootNavigator;

//! How `showAppDialog` opens a dialog.
struct AppDialogSettings
{
    //! None: the standard dim barrier.
    std::optional<QColor> barrierColor;
    //! A click on the barrier (and Escape) closes the dialog with
    //! `barrierResult`.
    bool barrierDismissible = true;
    //! None by default: a dialog closed by its barrier has no result.
    QVariant barrierResult;
    //! The application's root navigator, above the workspace and every page;
    //! false: the navigator nearest to the context.
    bool useRootNavigator = true;
    //! The route's key.
    QString key = QStringLiteral("app-dialog");
    //! None: the standard insets (40 at the sides, 24 above and below).
    std::optional<QMargins> insets;
};

namespace detail {
//! Opens the modal dialog route; completes with its raw result.
QCoro::Task<QVariant> openAppDialog(QWidget *context, QWidget *content, AppDialogSettings settings);
} // namespace detail

//! The navigator `showAppDialog` uses at `context`: the outermost one, or
//! the nearest with `root` false.
RootNavigator *dialogNavigatorOf(const QWidget *context, bool root = true);

//! Opens `content` (taken over) as a modal dialog and completes with the
//! value it was closed with, or none when closed without one (its barrier,
//! a close without result, a value of another type). With no navigator at
//! `context` nothing opens and the answer is none.
template<typename T = QVariant>
QCoro::Task<std::optional<T>> showAppDialog(QWidget *context, QWidget *content, AppDialogSettings settings = {})
{
    auto waiting = detail::openAppDialog(context, content, std::move(settings));
    const QVariant result = co_await std::move(waiting);
    if (!result.isValid())
        co_return std::nullopt;
    if constexpr (std::is_same_v<T, QVariant>) {
        co_return result;
    } else {
        if (!result.canConvert<T>())
            co_return std::nullopt;
        co_return result.value<T>();
    }
}

//! Closes the dialog that holds `context` with `result`, only when that
//! dialog is its navigator's current route: never a page, never another
//! dialog, never the own dialog while something stands above it. Answers
//! whether it closed.
bool closeAppDialog(const QWidget *context, QVariant result = {});

//! Asks the operator to confirm ("确认操作"); true only on "确认". The barrier
//! and the header's close button answer false.
QCoro::Task<bool> confirmAction(QWidget *context, QString message, QString type = QStringLiteral("danger"));

//! The standard footer of a dialog: one solid pill `DialogActionButton`
//! "确认" (key "dialog-confirm") of `type`, loading while `busy`.
QList<QWidget *> dialogActions(std::function<void()> onConfirm, bool busy = false,
                               const QString &type = QStringLiteral("default"));

} // namespace quorvine::foundation
